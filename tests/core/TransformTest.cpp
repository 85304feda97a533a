#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

static void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerRoundTripsInOneFixedOrder) {
    const Vector3 cases[] = {{30, 0, 0}, {0, 90, 0}, {10, 20, 30}, {350, 45, 270}, {0, 0, 0}};
    for (auto& e : cases) ExpectNear(math::ToEuler(math::Euler(e)), e);
    // Z is applied first, then X, then Y: yaw of 90 turns forward (+Z) to +X.
    ExpectNear(math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalValues) {
    Runtime rt;
    GameObject* parent = CreateObject("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = CreateObject("c");
    child->transform().SetPosition({10, 0, 5});

    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {10, 0, 5});
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    ExpectNear(child->transform().localPosition(), {-2.5f, 0, 0});

    child->transform().SetParent(nullptr, false);
    ExpectNear(child->transform().position(), {-2.5f, 0, 0});

    child->transform().SetParent(&parent->transform(), false);
    parent->transform().SetPosition({0, 1, 0});
    ExpectNear(child->transform().position(), {0, 1, 5});
    EXPECT_EQ(child->transform().GetSiblingIndex(), 0);
}

TEST(Transform, SiblingOrderAndCyclesRefused) {
    Runtime rt;
    GameObject* p = CreateObject("p");
    GameObject* a = CreateObject("a", &p->transform());
    GameObject* b = CreateObject("b", &p->transform());
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &b->transform());
    a->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &a->transform());
    p->transform().SetParent(&a->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
}
