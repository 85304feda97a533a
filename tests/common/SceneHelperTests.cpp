/*
 * Tests transform, delay and singleton helpers against real scene objects. The fixture gives the
 * child a moved, turned and doubled parent, so mixing up local and world space yields visibly
 * different numbers. The boolean passed to the transform helpers selects local space when true and
 * world space when false. The later tests step frames by hand, because delays, destruction and the
 * singleton's hand-over take effect as the runtime advances.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "kit/common/ComponentExtension.h"
#include "kit/common/GameUtilities.h"
#include "kit/common/MonoSingleton.h"
#include "kit/common/TransformExtension.h"

namespace {
using namespace Trellan;
using engine::Vector3;

// Rotations go through floating-point conversion, so components are compared with a small
// tolerance instead of exactly.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct SceneHelpers : ::testing::Test {
    // Members are initialised in declaration order: the runtime has to precede the objects created
    // in it, and the parent has to precede the child.
    engine::Runtime rt;
    engine::GameObject* parent = engine::CreateObject("parent");
    engine::GameObject* child = engine::CreateObject("child", &parent->transform());
    void SetUp() override {
        parent->transform().SetPosition({10, 0, 0});
        parent->transform().SetEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale(Vector3(2.f));
    }
};

TEST_F(SceneHelpers, PositionsInLocalAndWorldSpace) {
    auto& t = child->transform();
    TransformExtension::SetPosition(t, {1, 2, 3}, true);
    // Adds to the local y only: 2 + 1 = 3.
    TransformExtension::AddPositionY(t, 1, true);
    ExpectNear(t.localPosition(), {1, 3, 3});
    TransformExtension::SetPosition(t, {0, 0, 5}, false);
    // Replaces one world coordinate and keeps the others, turning (0, 0, 5) into (12, 0, 5).
    TransformExtension::SetPositionX(t, 12, false);
    ExpectNear(t.position(), {12, 0, 5});
    TransformExtension::AddPosition(t, {1, 1, 1}, false);
    ExpectNear(t.position(), {13, 1, 6});
    TransformExtension::AddPositionZ(t, -6, false);
    TransformExtension::SetPositionY(t, 0, false);
    ExpectNear(t.position(), {13, 0, 0});
    // The child is 3 units along world X from the parent at 10. A quarter turn about Y makes that
    // the parent's own Z, and its scale of 2 halves the distance to 1.5.
    ExpectNear(t.localPosition(), {0, 0, 1.5f}); // the parent is turned and doubled
}

TEST_F(SceneHelpers, RotationsReplaceOrTurnAboutOwnAxes) {
    auto& t = parent->transform();
    TransformExtension::SetRotation(t, {30, 0, 0}, false);
    // Setting one axis replaces the whole rotation, so the earlier 30 degrees about X are gone.
    // This differs from SetPositionX, which keeps the other coordinates.
    TransformExtension::SetRotationY(t, 90, false);
    ExpectNear(t.eulerAngles(), {0, 90, 0});

    // After a quarter turn about Y, a turn about the object's own X tips its
    // forward (world +X) down.
    TransformExtension::AddRotationX(t, 90, false);
    ExpectNear(t.forward(), {0, -1, 0});
    TransformExtension::SetEulerAngle(t, {0, 0, 0}, false);
    TransformExtension::AddRotation(t, {0, 45, 0}, false);
    TransformExtension::AddRotationY(t, 45, false);
    ExpectNear(t.eulerAngles(), {0, 90, 0});

    auto& c = child->transform();
    TransformExtension::SetRotationZ(c, 10, true);
    TransformExtension::AddRotationZ(c, 20, true);
    ExpectNear(c.localEulerAngles(), {0, 0, 30});
}

TEST_F(SceneHelpers, ScaleIsLocal) {
    auto& t = child->transform();
    TransformExtension::SetScale(t, {1, 2, 3});
    TransformExtension::AddScale(t, {1, 1, 1});
    TransformExtension::AddScaleX(t, 1);
    TransformExtension::SetScaleZ(t, 9);
    // x is 1 + 1 + 1 = 3 and y is 2 + 1 = 3, while z is simply overwritten with 9. The parent's
    // scale of 2 then doubles them in world space.
    ExpectNear(t.localScale(), {3, 3, 9});
    ExpectNear(t.lossyScale(), {6, 6, 18});
}

TEST_F(SceneHelpers, SetTransformZeroAndDistance) {
    auto* other = engine::CreateObject("other");
    other->transform().SetPosition({5, 5, 5});
    other->transform().SetEulerAngles({10, 20, 30});
    GameUtilities::SetTransformZero(other->transform(), &parent->transform());
    EXPECT_EQ(other->transform().parent(), &parent->transform());
    // Zero means the world origin, not the parent's position at x = 10.
    ExpectNear(other->transform().position(), {0, 0, 0});
    ExpectNear(other->transform().eulerAngles(), {0, 0, 0});
    ExpectNear(other->transform().lossyScale(), {1, 1, 1}); // world placement kept on re-parenting

    // The two are exactly 10 apart, so the limit itself counts as within distance.
    EXPECT_TRUE(GameUtilities::GetInDistance(other->transform(), parent->transform(), 10.f));
    EXPECT_FALSE(GameUtilities::GetInDistance(other->transform(), parent->transform(), 9.99f));
}

struct Holder : engine::Component {};

TEST(ComponentExtension, DelayRunsInRealTimeAndDiesWithItsObject) {
    // Time scale is 0 throughout, so a delay measured in game time would never fire.
    engine::Runtime rt;
    rt.time().timeScale = 0; // the game is paused
    auto* live = engine::CreateObject("live")->AddComponent<Holder>();
    auto* hidden = engine::CreateObject("hidden")->AddComponent<Holder>();
    auto* doomed = engine::CreateObject("doomed")->AddComponent<Holder>();
    int ran = 0, hiddenRan = 0, doomedRan = 0;
    ComponentExtension::Delay(live, 1.f, [&] { ++ran; });
    ComponentExtension::Delay(hidden, 1.f, [&] { ++hiddenRan; });
    ComponentExtension::Delay(doomed, 1.f, [&] { ++doomedRan; });
    rt.RunFrames(30, 1.f / 60);
    hidden->gameObject().SetActive(false);
    engine::Destroy(&doomed->gameObject());
    // 30 + 29 frames make 59/60 s, just short of the one-second delay.
    rt.RunFrames(29, 1.f / 60);
    EXPECT_EQ(ran, 0);
    // Reactivating does not bring the delay back: deactivation ended it for good, as the zero
    // count below shows.
    hidden->gameObject().SetActive(true);
    rt.RunFrames(5, 1.f / 60);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(hiddenRan, 0);
    EXPECT_EQ(doomedRan, 0);
    rt.RunFrames(120, 1.f / 60);
    EXPECT_EQ(ran, 1); // once
}

struct Solo : MonoSingleton<Solo> {
    int awakeBodies = 0;
    void Awake() override {
        // The base must run first because it decides which component holds the instance. A
        // duplicate then fails the comparison and returns before the body meant for the one real
        // instance.
        MonoSingleton::Awake();
        if (Instance(runtime()) != this) return;
        ++awakeBodies;
    }
};

TEST(MonoSingleton, KeepsTheFirstUntilItsObjectIsGone) {
    engine::Runtime rt;
    EXPECT_EQ(Solo::Instance(rt), nullptr);
    auto* firstObject = engine::CreateObject("first");
    auto* first = firstObject->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(rt), first);
    EXPECT_EQ(first->awakeBodies, 1);

    engine::Ref<engine::GameObject> second(engine::CreateObject("second"));
    second->AddComponent<Solo>();
    // A step is run before looking, so that the duplicate's destruction has been carried out.
    rt.Step(1.f / 60);
    EXPECT_FALSE(second) << "the duplicate destroys its own object";
    EXPECT_EQ(Solo::Instance(rt), first);

    engine::Destroy(firstObject);
    rt.Step(1.f / 60);
    EXPECT_EQ(Solo::Instance(rt), nullptr);
    // Once the holder is gone the place is free, and a new component can claim it and run its
    // Awake body.
    auto* third = engine::CreateObject("third")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(rt), third);
    EXPECT_EQ(third->awakeBodies, 1);
}

} // namespace
