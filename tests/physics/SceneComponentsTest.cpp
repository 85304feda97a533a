/*
 * Builds small scenes and checks what components do to transforms, active state, screen size and
 * materials. Each test creates its Runtime first, since the objects and services it uses belong to
 * it, and sets a component's fields before running any frame. Time-driven components are then
 * advanced in frames of 0.02 s, with rotations compared mostly through AngleBetween. The screen
 * and material tests call their code directly and run no frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "kit/components/ResolutionResizer.h"
#include "kit/components/SceneComponents.h"

using namespace engine;
using namespace Trellan;

namespace {

// Gives the size of the turn that leads from a to b, in degrees. The product is normalised because
// glm::angle expects a unit quaternion and rounding can drift away from that.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST(Rotator, SpinsEachPhysicsStepAboutTheChosenSpace) {
    Runtime rt;
    GameObject* parent = CreateObject("parent");
    parent->transform().SetLocalEulerAngles({0, 0, 90}); // the child's own y now lies along world -x
    GameObject* self = CreateObject("self", &parent->transform());
    GameObject* world = CreateObject("world", &parent->transform());
    // Both children get the same settings and differ only in the pivot flag, so the different
    // outcomes below come from it alone.
    for (GameObject* go : {self, world}) {
        auto* r = go->AddComponent<Rotator>();
        r->_yForceDirection = 45;
        // Multiplies the 45 degrees per second to 90.
        r->_speedMultiplier = 2;
        r->_worldPivot = go == world;
    }
    rt.RunFrames(50, 0.02f); // one second of fixed steps: 90 degrees
    Vector3 selfUp = self->transform().up();
    EXPECT_NEAR(glm::dot(selfUp, parent->transform().up()), 1.f, 1e-4f); // spun about its own up
    // The child began with no local rotation, so the parent's rotation is its starting pose.
    EXPECT_NEAR(AngleBetween(parent->transform().rotation(), self->transform().rotation()), 90.f, 0.5f);
    // About world up instead: its own up (world -x at first) turned to world +z.
    EXPECT_NEAR(world->transform().up().z, 1.f, 1e-3f);
}

TEST(Rotator, DestroyStopsTurnsBackToZeroAndRemovesOnlyItself) {
    Runtime rt;
    GameObject* lock = CreateObject("lock");
    // Starts away from zero, which tells a turn back to zero from a return to the starting pose.
    lock->transform().SetEulerAngles({0, 30, 0});
    auto* r = lock->AddComponent<Rotator>();
    r->_zForceDirection = 200;
    rt.RunFrames(3, 0.02f);
    r->Destroy();
    // Taken before another frame runs, so it is the pose the tween starts from.
    Quaternion atDestroy = lock->transform().rotation();
    rt.Step(0.02f); // a physics step: no more spinning, only the tween towards zero
    EXPECT_TRUE(r->IsDisable);
    EXPECT_LT(AngleBetween(math::Identity(), lock->transform().rotation()),
              AngleBetween(math::Identity(), atDestroy));
    rt.RunFrames(10, 0.02f); // 0.2 s > 0.15 s
    EXPECT_NEAR(AngleBetween(math::Identity(), lock->transform().rotation()), 0.f, 0.1f);
    // Once the turn has ended the component is gone, but its object must stay active and findable
    // in the scene.
    EXPECT_EQ(lock->GetComponent<Rotator>(), nullptr);
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_EQ(rt.activeScene()->Find("lock"), lock);
}

// Spinners that only turn a look rest beyond the camera's far plane and, when the
// camera comes near, stand where they would have been; spinners with a collider, or
// turning about two axes, never rest.
TEST(Rotator, RestsOutOfViewAndWakesWhereItWouldHaveBeen) {
    Runtime rt;
    GameObject* camera = CreateObject("camera");
    camera->AddComponent<SceneCamera>()->farClip = 50;
    auto spinner = [&](const char* name, float z, Vector3 degrees, bool collider) {
        GameObject* go = CreateObject(name);
        go->transform().SetPosition({0, 0, z});
        auto* r = go->AddComponent<Rotator>();
        r->_xForceDirection = degrees.x;
        r->_yForceDirection = degrees.y;
        r->_zForceDirection = degrees.z;
        // The collider alone keeps this spinner turning, even though it is a trigger and blocks
        // nothing.
        if (collider) go->AddComponent<BoxCollider>()->isTrigger = true;
        return go;
    };
    GameObject* near = spinner("near", 10, {0, 90, 0}, false);
    GameObject* far = spinner("far", 300, {0, 90, 0}, false);
    // Turns at the same rate as near and far but never rests, so it shows where both should be at
    // any moment.
    GameObject* solid = spinner("solid", 300, {0, 90, 0}, true);
    GameObject* twoAxes = spinner("twoAxes", 300, {30, 90, 0}, false);
    // Partner of twoAxes within the camera's range; equal rotations show that distance did not
    // stop the far one.
    GameObject* twoAxesNear = spinner("twoAxesNear", 10, {30, 90, 0}, false);
    rt.RunFrames(60, 0.02f);
    auto& rest = rt.Service<SpinnerRest>();
    EXPECT_EQ(rest.restingCount(), 1u);
    EXPECT_NEAR(AngleBetween(near->transform().rotation(), solid->transform().rotation()), 0.f, 0.01f);
    EXPECT_NEAR(AngleBetween(twoAxesNear->transform().rotation(), twoAxes->transform().rotation()), 0.f, 0.01f);
    // The resting spinner's transform is left behind, not updated out of sight; otherwise the two
    // would match.
    EXPECT_GT(AngleBetween(near->transform().rotation(), far->transform().rotation()), 10.f);
    // Swaps the roles: the far spinner is now 20 units away and the near one 270, against a far
    // plane of 50.
    camera->transform().SetPosition({0, 0, 280});
    rt.RunFrames(2, 0.02f);
    EXPECT_EQ(rest.restingCount(), 1u); // now the near one rests
    // On waking, the far spinner makes up the whole time it rested and matches the one that never
    // stopped.
    EXPECT_NEAR(AngleBetween(solid->transform().rotation(), far->transform().rotation()), 0.f, 0.05f);
    // Without a camera nothing rests.
    Destroy(camera);
    rt.RunFrames(2, 0.02f);
    EXPECT_EQ(rest.restingCount(), 0u);
    // The near spinner rested while the camera was away and must have caught up as well.
    EXPECT_NEAR(AngleBetween(solid->transform().rotation(), near->transform().rotation()), 0.f, 0.05f);
}

TEST(Deactivater, DeactivatesAfterItsDelayUnlessRemovedFirst) {
    Runtime rt;
    GameObject* a = CreateObject("a");
    a->AddComponent<Deactivater>()->_delay = 0.5f;
    GameObject* b = CreateObject("b");
    auto* early = b->AddComponent<Deactivater>();
    early->_delay = 0.5f;
    // 0.2 s, well short of the 0.5 s delay; the 30 frames further down bring the total to 0.8 s.
    rt.RunFrames(10, 0.02f);
    EXPECT_TRUE(a->activeSelf());
    // Destroys the component and not its object, so the pending deactivation must go with it.
    Destroy(early);
    rt.RunFrames(30, 0.02f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

TEST(BasicBillboard, FacesAwayFromTheCamera) {
    Runtime rt;
    GameObject* cam = CreateObject("camera");
    cam->transform().SetPosition({0, 10, -10});
    GameObject* label = CreateObject("label");
    label->transform().SetPosition({3, 0, 5});
    auto* b = label->AddComponent<BasicBillboard>();
    rt.Step(0.02f); // no camera yet: left alone
    EXPECT_EQ(label->transform().rotation(), math::Identity());
    b->SetCamera(&cam->transform());
    rt.Step(0.02f);
    // The camera is never turned, so a billboard that merely copied its rotation would fail here:
    // the direction has to come from the two positions.
    Vector3 away = glm::normalize(label->transform().position() - cam->transform().position());
    EXPECT_NEAR(glm::dot(label->transform().forward(), away), 1.f, 1e-4f);
}

TEST(ResolutionResizer, KeepsTheAspectAtTheReferenceSize) {
    Runtime rt;
    Screen& screen = rt.Service<Screen>();
    screen.SetResolution(1080, 1920);
    ResolutionResizer::Apply(screen);
    EXPECT_EQ(screen.Width(), 800);
    EXPECT_EQ(screen.Height(), 1422); // 800 / 1080 * 1920, truncated
    EXPECT_EQ(ResolutionResizer::targetFrameRate(), 60);
    // Scales from the current 800 by 1422, not from the original resolution: 711 is half of 1422,
    // so the width halves to 400.
    ResolutionResizer::ResizeForHeight(screen, 711);
    EXPECT_EQ(screen.Height(), 711);
    EXPECT_EQ(screen.Width(), 400);
}

} // namespace

#include "engine/core/Log.h"
#include "kit/components/MaterialChangerData.h"

namespace {

TEST(MaterialChanger, PathsOfATemplateAndSwappingASlot) {
    Runtime rt;
    GameObject* root = CreateObject("crate");
    GameObject* a = CreateObject("A", &root->transform());
    GameObject* b = CreateObject("B", &a->transform());
    auto* renderer = b->AddComponent<MeshRenderer>();
    MaterialChangerValue v;
    v.Prefab.Reset(root);
    // Paths start below the root and list a parent before its children.
    EXPECT_EQ(v.GetPrefabNames(), (std::vector<std::string>{"A", "A -> B"}));
    GameObject* twin = CreateObject("A", &root->transform()); // same path: the later child wins
    EXPECT_EQ(v.GetPrefabNames().size(), 2u);
    EXPECT_EQ(v.Find("A"), &twin->transform());

    auto plain = std::make_shared<MaterialAsset>(Color::White());
    auto night = std::make_shared<MaterialAsset>(Color::Blue());
    // The twin has no child, so this path has to resolve through the first A although looking up
    // "A" alone gives the twin.
    v.Renderer = "A -> B";
    v.DefaultMaterial = plain;
    v.ChangeMaterial = night;
    MaterialChangerData data;
    data.ChangeSkybox = std::make_shared<MaterialAsset>(Color::Black());
    data.Values.push_back(v);
    MaterialChangerValue outOfRange = v;
    outOfRange.MaterialIndex = 1; // past the renderer's one slot: changes nothing
    outOfRange.ChangeMaterial = outOfRange.DefaultMaterial = std::make_shared<MaterialAsset>(Color::Red());
    // Applied after the valid value, so if the index were ignored, red would replace the expected
    // material in both directions.
    data.Values.push_back(outOfRange);
    MaterialChangerValue missing = v;
    missing.Renderer = "nowhere";
    data.Values.push_back(missing);

    // Has to exist before the change is applied, or the message about the missing path would not
    // be captured.
    LogCapture log;
    data.ChangeMaterial(rt.Service<Graphics>());
    EXPECT_EQ(renderer->sharedMaterial(), night);
    // The sky takes its colour from the skybox material.
    EXPECT_EQ(rt.Service<Graphics>().sky, Color::Black());
    EXPECT_TRUE(log.Contains("nowhere")); // reported, and the other values still applied
    data.DefaultMaterial(rt.Service<Graphics>());
    EXPECT_EQ(renderer->sharedMaterial(), plain);
}

} // namespace
