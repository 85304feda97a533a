/*
 * Checks how bodies fall, slide, take forces and are found by a sphere query, by placing objects
 * in a fresh Runtime and reading transforms and velocities back. Tests that need contact use
 * MakeCrate and the default ground, while the force tests switch the ground off and use bodies
 * without a collider. Motion advances in steps of kStep, 0.02 s, so 50 steps make a second.
 * Impulses and velocity changes are read back without a step, whereas a continuous force needs one
 * to show.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// Makes a dynamic crate one unit wide. At rest on the ground its centre is at y 0.5, half its
// height.
GameObject* MakeCrate(Vector3 at) {
    GameObject* go = CreateObject("crate");
    go->transform().SetPosition(at);
    AddBox(go, {1, 1, 1}, false);
    go->AddComponent<Rigidbody>();
    return go;
}

TEST(Rigidbody, FallingCrateBouncesLowerThenRestsOnTheGround) {
    Runtime rt;
    GameObject* crate = MakeCrate({0, 5, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    // A firstApex of 0 means not found yet, which no real height can be mistaken for since y stays
    // near 0.5 or above.
    float firstApex = 0, lastY = 5;
    bool bounced = false, falling = true;
    for (int i = 0; i < 250; ++i) {
        rt.Step(kStep);
        float y = crate->transform().position().y;
        ASSERT_GE(y, 0.5f - 1e-3f) << "sank into the ground at step " << i;
        // The first rise in height marks the bounce.
        if (falling && y > lastY) falling = false, bounced = true;
        // The first drop after the bounce means the previous sample was the top, so lastY must
        // still hold the old height here. With heights 1.0, 1.1, 1.05 the apex is 1.1.
        if (bounced && !falling && y < lastY && firstApex == 0) firstApex = lastY;
        lastY = y;
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(firstApex, 0.5f);
    EXPECT_LT(firstApex, 5.f * 0.3f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(glm::length(rb->velocity), 0.f, 1e-3f);
    EXPECT_TRUE(rb->grounded());
}

TEST(Rigidbody, FrictionStopsASlidingCrateAndKinematicBodiesStayPut) {
    Runtime rt;
    GameObject* crate = MakeCrate({0, 0.5f, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->velocity = {3, 0, 0};
    GameObject* held = MakeCrate({2, 4, 0});
    // Hangs 4 m up with nothing below it, so only the kinematic flag keeps it from falling.
    held->GetComponent<Rigidbody>()->isKinematic = true;
    rt.RunFrames(100, kStep);
    float x = crate->transform().position().x;
    EXPECT_GT(x, 0.3f);
    // Without friction, 3 m/s over the 2 s run would carry it 6 m.
    EXPECT_LT(x, 3.f * 2.f);
    EXPECT_FLOAT_EQ(rb->velocity.x, 0.f);
    EXPECT_EQ(held->transform().position(), Vector3(2, 4, 0));
}

// A body made kinematic stops where it is: the step no longer moves or grounds it.
TEST(Rigidbody, MadeKinematicItStaysPutAndOffTheGround) {
    Runtime rt;
    GameObject* crate = MakeCrate({0, 0.5f, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    // Gives it a fast slide along z, so that a step still applying velocity after the switch would
    // visibly move it.
    rb->AddForce({0, 0, 50}, ForceMode::VelocityChange);
    rt.RunFrames(5, kStep);
    ASSERT_TRUE(rb->grounded());
    rb->AddForce({100, 0, 0}); // pending when it turns kinematic: dropped
    rb->isKinematic = true;
    const Vector3 at = crate->transform().position();
    rt.RunFrames(5, kStep);
    EXPECT_EQ(crate->transform().position(), at);
    EXPECT_FALSE(rb->grounded());
    rb->isKinematic = false;
    // With the velocity cleared, only the force left pending along x could still push the crate
    // sideways, and the exact check on x would show it.
    rb->velocity = {};
    rt.RunFrames(5, kStep);
    EXPECT_EQ(crate->transform().position().x, at.x);
    EXPECT_TRUE(rb->grounded());
}

TEST(Rigidbody, ForceModesAndConstraints) {
    Runtime rt;
    rt.Service<PhysicsWorld>().groundEnabled = false;
    GameObject* go = CreateObject("b");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // A mass other than 1 tells the modes apart: the impulse of 4 gives 2 m/s, while the velocity
    // change of 1 stays 1 m/s.
    rb->mass = 2;
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(rb->velocity.x, 2.f); // impulse / mass, at once
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb->velocity.z, 1.f);
    rb->AddForce({0, 100, 0}, ForceMode::Force); // 50 m/s² for one step
    rt.Step(kStep);
    EXPECT_NEAR(rb->velocity.y, 1.f, 1e-5f);
    rt.Step(kStep);
    EXPECT_NEAR(rb->velocity.y, 1.f, 1e-5f); // the force is spent
    // The body still has 1 m/s upwards here, so without the constraint the next step would lift it
    // by 0.02 m. Movement along x must go on.
    rb->constraints = kFreezePositionY;
    Vector3 before = go->transform().position();
    rt.Step(kStep);
    EXPECT_FLOAT_EQ(go->transform().position().y, before.y);
    EXPECT_GT(go->transform().position().x, before.x);
}

TEST(Rigidbody, ExplosionPushesAwayWithLinearFalloff) {
    Runtime rt;
    rt.Service<PhysicsWorld>().groundEnabled = false;
    struct Case {
        Vector3 at;
        float radius;
        float expectedSpeed; // force 10, VelocityChange, explosion at the origin
    };
    // Inside the radius the speed is 10 * (1 - distance / radius): at distance 1 of 4 that is 7.5.
    const Case cases[] = {
        {{2, 0, 0}, 4, 5},    // half way out: half the force
        {{0, 0, -1}, 4, 7.5f},
        {{5, 0, 0}, 4, 0},    // outside the radius
        {{50, 0, 0}, 0, 10},  // radius 0: full force anywhere
    };
    for (const Case& c : cases) {
        GameObject* go = CreateObject("b");
        go->transform().SetPosition(c.at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->AddExplosionForce(10, {0, 0, 0}, c.radius, 0, ForceMode::VelocityChange);
        EXPECT_NEAR(glm::length(rb->velocity), c.expectedSpeed, 1e-4f);
        if (c.expectedSpeed > 0) {
            // A positive dot product means the push points away from the origin, where the
            // explosion is.
            EXPECT_GT(glm::dot(rb->velocity, c.at), 0.f);
        }
    }
    // The upwards modifier lifts a body level with the blast.
    GameObject* go = CreateObject("b");
    go->transform().SetPosition({2, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    // Body and blast share the same height, so any upward speed comes from the modifier of 1; the
    // cases above pass 0.
    rb->AddExplosionForce(10, {0, 0, 0}, 4, 1, ForceMode::VelocityChange);
    EXPECT_GT(rb->velocity.y, 0.f);
}

TEST(Physics, OverlapSphereFiltersByLayerAndTriggers) {
    Runtime rt;
    auto make = [](const char* name, Vector3 at, int layer, bool trigger) {
        GameObject* go = CreateObject(name);
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        AddBox(go, {1, 1, 1}, trigger);
        return go;
    };
    make("near", {1.4f, 0, 0}, 0, false);   // face 0.9 m away
    make("far", {3, 0, 0}, 0, false);
    make("trigger", {0, 1, 0}, 0, true);
    make("other layer", {0, 0, 1}, 3, false);
    GameObject* moved = make("moved", {9, 0, 0}, 0, false);
    moved->transform().SetPosition({0, -1, 0}); // no step since: the query sees the move
    std::vector<Collider*> hits;
    auto names = [&] {
        std::vector<std::string> n;
        for (Collider* c : hits) n.push_back(c->gameObject().name());
        // Sorted so that the check does not depend on the order in which the query reports hits.
        std::sort(n.begin(), n.end());
        return n;
    };
    // With the default arguments, triggers and layers other than 0 count too; only the far box,
    // whose face is 2.5 m away, is left out.
    EXPECT_EQ(rt.Service<PhysicsWorld>().OverlapSphere({0, 0, 0}, 1, hits), 4);
    EXPECT_EQ(names(), (std::vector<std::string>{"moved", "near", "other layer", "trigger"}));
    // The mask has one bit per layer, here layer 0 alone. The list still holds the four earlier
    // hits, so expecting two names also checks that the query replaces its contents.
    rt.Service<PhysicsWorld>().OverlapSphere({0, 0, 0}, 1, hits, 1u << 0, QueryTriggers::Ignore);
    EXPECT_EQ(names(), (std::vector<std::string>{"moved", "near"}));
}

} // namespace
