/*
 * Drives a listener through real physics steps and checks which contacts it passes on to its
 * subscribers. A scene builder puts the listener on a trigger box, and a kinematic visitor is
 * moved in and out of it so that enter, stay and exit arise from overlaps. The tests then cover
 * the tag filter, handler tokens and removal during a raise, and the switching of stay delivery
 * with its subscribers. Particle hits are the exception: they are called directly, without a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GlobalVariables.h"
#include "kit/components/TriggerListener.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;
using Game::GlobalVariables;
using Trellan::TriggerListener;

namespace {

struct ListenerScene {
    // Declared before the runtime, so it is destroyed after it and handlers can still write here
    // while the runtime shuts down.
    std::vector<std::string> heard;
    Runtime rt;
    TriggerListener* listener = nullptr;

    // Pass false for subscribe when a test counts handlers itself: even the stay recorder alone
    // would make the gate ask for stays. The recorders capture this, so a scene must stay where it
    // was built.
    explicit ListenerScene(std::vector<std::string> tags, bool subscribe = true) {
        GameObject* gate = CreateObject("gate");
        AddBox(gate, {2, 2, 2}, true);
        listener = gate->AddComponent<TriggerListener>();
        listener->_tags = std::move(tags);
        if (!subscribe) return;
        auto note = [this](const char* kind) {
            return [this, kind](TriggerListener& l, Collider& other) {
                EXPECT_EQ(&l, listener);
                heard.push_back(std::string(kind) + ":" + other.gameObject().name());
            };
        };
        listener->OnTriggerEnterSignal += note("enter");
        listener->OnTriggerStaySignal += note("stay");
        listener->OnTriggerExitSignal += note("exit");
    }
    // Starts well outside the gate, so nothing overlaps until a test moves it. The kinematic body
    // is needed because two static colliders raise no trigger events.
    GameObject* Visitor(const char* name, std::string_view tag) {
        GameObject* go = CreateObject(name);
        go->transform().SetPosition({0, 0, -5});
        go->SetTag(std::string(tag));
        AddBox(go, {0.5f, 0.5f, 0.5f}, false);
        AddKinematic(go);
        return go;
    }
    // In for two steps, then out.
    void PassThrough(GameObject* go) {
        // The first step raises enter, the second stay, and the step after the move out raises
        // exit: one of each per pass. The visitor ends outside, so another pass begins with a
        // fresh enter.
        go->transform().SetPosition({0, 0, 0});
        rt.RunFrames(2, kStep);
        go->transform().SetPosition({0, 0, 5});
        rt.Step(kStep);
    }
};

TEST(TriggerListener, RelaysOnlyObjectsCarryingOneOfItsTags) {
    struct Case {
        std::vector<std::string> tags;
        std::string_view visitorTag;
        bool relayed;
    };
    const std::vector<std::string> playerOrShot = {std::string(GlobalVariables::TagPlayer),
                                                   std::string(GlobalVariables::TagShooterObject)};
    const Case cases[] = {
        {playerOrShot, GlobalVariables::TagShooterObject, true},
        {playerOrShot, GlobalVariables::TagPlayer, true},
        {playerOrShot, "Untagged", false},
        {playerOrShot, "ShooterObject/", false}, // whole tags only
        {{}, GlobalVariables::TagPlayer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.visitorTag));
        ListenerScene s(c.tags);
        s.PassThrough(s.Visitor("v", c.visitorTag));
        std::vector<std::string> expected;
        if (c.relayed) expected = {"enter:v", "stay:v", "exit:v"};
        EXPECT_EQ(s.heard, expected);
    }
}

TEST(TriggerListener, HandlersAddedTwiceRunTwiceAndRemovalHolds) {
    ListenerScene s({"Player"}, false);
    int enters = 0;
    auto count = [&](TriggerListener&, Collider&) { ++enters; };
    s.listener->OnTriggerEnterSignal += count;
    auto second = s.listener->OnTriggerEnterSignal.Add(count);
    GameObject* v = s.Visitor("v", "Player");
    s.PassThrough(v);
    EXPECT_EQ(enters, 2);
    s.listener->OnTriggerEnterSignal -= second;
    s.PassThrough(v);
    EXPECT_EQ(enters, 3);
    // A handler that unsubscribes itself while the event is being raised.
    Trellan::EventToken self = 0;
    // The token exists only once Add returns, so the handler captures it by reference; a copy
    // would still hold 0 and remove nothing.
    self = s.listener->OnTriggerEnterSignal.Add([&](TriggerListener& l, Collider&) {
        ++enters;
        l.OnTriggerEnterSignal.Remove(self);
    });
    s.PassThrough(v);
    s.PassThrough(v);
    // 3 so far, then 2 on the third pass (the remaining counter and the self-removing handler),
    // then 1 on the fourth, where only the counter is left.
    EXPECT_EQ(enters, 3 + 2 + 1);
}

// Stays nobody listens to are not asked of the physics, and come back as soon as a
// handler is added, even in the middle of an overlap.
TEST(TriggerListener, StaysReachItOnlyWhileSomeoneListens) {
    ListenerScene s({"Player"}, false);
    GameObject* gate = &s.listener->gameObject();
    GameObject* v = s.Visitor("v", "Player");
    v->transform().SetPosition({0, 0, 0});
    s.rt.RunFrames(3, kStep); // enter, then stays with no handler
    EXPECT_FALSE(gate->handlesTriggerStay());
    int stays = 0;
    const auto token = s.listener->OnTriggerStaySignal.Add([&](TriggerListener&, Collider&) { ++stays; });
    EXPECT_TRUE(gate->handlesTriggerStay());
    s.rt.RunFrames(2, kStep);
    EXPECT_EQ(stays, 2);
    s.listener->OnTriggerStaySignal -= token;
    s.rt.RunFrames(2, kStep);
    EXPECT_EQ(stays, 2);
    EXPECT_FALSE(gate->handlesTriggerStay());
    // The visitor never left, so no new enter occurs; the single step below raises one stay and
    // takes the count from 2 to 3.
    s.listener->OnTriggerStaySignal += [&](TriggerListener&, Collider&) { ++stays; };
    s.rt.Step(kStep);
    EXPECT_EQ(stays, 3);
}

TEST(TriggerListener, ParticleHitsUseTheOtherObjectsTag) {
    ListenerScene s({"Enemy/GunMan"}, false);
    int hits = 0;
    s.listener->OnParticleCollisionSignal += [&](TriggerListener&, GameObject& other) {
        EXPECT_EQ(other.name(), "gunman");
        ++hits;
    };
    GameObject* gunman = CreateObject("gunman");
    gunman->SetTag("Enemy/GunMan");
    GameObject* crate = CreateObject("crate");
    // Both objects reach the same entry point; only the tag differs, so the single hit comes from
    // the filter.
    s.listener->OnParticleCollision(*gunman);
    s.listener->OnParticleCollision(*crate);
    EXPECT_EQ(hits, 1);
}

} // namespace
