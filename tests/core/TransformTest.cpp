#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

// A node looks for its place among its siblings from where it last stood: removals
// and insertions before it must never leave it with a stale place, nor remove the
// wrong sibling when it leaves.
TEST(Transform, SiblingPlacesFollowSiblingsComingAndGoing) {
    struct Case {
        const char* name;
        void (*change)(const std::vector<GameObject*>& kids);
        std::vector<int> left; // the kids remaining, in order
    };
    const Case cases[] = {
        {"first destroyed", [](const std::vector<GameObject*>& k) { Destroy(k[0]); }, {1, 2, 3, 4, 5}},
        {"several destroyed at once",
         [](const std::vector<GameObject*>& k) {
             Destroy(k[4]);
             Destroy(k[0]);
             Destroy(k[3]);
         },
         {1, 2, 5}},
        {"middle reparented out", [](const std::vector<GameObject*>& k) { k[2]->transform().SetParent(nullptr); },
         {0, 1, 3, 4, 5}},
        {"last made first", [](const std::vector<GameObject*>& k) { k[5]->transform().SetAsFirstSibling(); },
         {5, 0, 1, 2, 3, 4}},
        {"first made last", [](const std::vector<GameObject*>& k) { k[0]->transform().SetAsLastSibling(); },
         {1, 2, 3, 4, 5, 0}},
        {"moved forward, then one before it leaves",
         [](const std::vector<GameObject*>& k) {
             k[4]->transform().SetSiblingIndex(1);
             k[0]->transform().SetParent(nullptr);
         },
         {4, 1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        GameObject* p = CreateObject("p");
        std::vector<GameObject*> kids;
        for (int i = 0; i < 6; ++i) kids.push_back(CreateObject("k" + std::to_string(i), &p->transform()));
        for (GameObject* k : kids) k->transform().GetSiblingIndex(); // every place known
        c.change(kids);
        rt.Step(0);
        // Each leaves from the front in turn; the rest keep their order and places.
        std::vector<int> left = c.left;
        while (!left.empty()) {
            ASSERT_EQ(p->transform().childCount(), int(left.size()));
            for (size_t i = 0; i < left.size(); ++i) {
                EXPECT_EQ(p->transform().GetChild(int(i)), &kids[size_t(left[i])]->transform());
                EXPECT_EQ(kids[size_t(left[i])]->transform().GetSiblingIndex(), int(i));
            }
            kids[size_t(left.front())]->transform().SetParent(nullptr);
            left.erase(left.begin());
        }
    }
}

// Marking stops at nodes already dirty, so the world pose below must still follow
// every change, however many happen between reads, and stamps must still move.
TEST(Transform, ChangesReachDescendantsThroughNodesAlreadyDirty) {
    Runtime rt;
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b", &a->transform());
    GameObject* c = CreateObject("c", &b->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    const unsigned before = c->transform().changeStamp();

    a->transform().SetLocalPosition({1, 0, 0}); // b and c dirty, nothing read
    b->transform().SetLocalPosition({0, 2, 0}); // b dirty already: stops there
    a->transform().SetLocalScale({2, 2, 2});    // a dirty already: stops at a
    ExpectNear(c->transform().position(), {1, 4, 2});
    EXPECT_NE(c->transform().changeStamp(), before);

    const unsigned read = c->transform().changeStamp();
    ExpectNear(b->transform().position(), {1, 4, 0}); // reading b leaves c as it was
    EXPECT_EQ(c->transform().changeStamp(), read);
    a->transform().SetLocalEulerAngles({0, 90, 0}); // all clean again: all marked
    ExpectNear(c->transform().position(), {3, 4, 0});
    EXPECT_NE(c->transform().changeStamp(), read);
}

// A zero scale (a missing scale in a level file reads as 0) collapses the children
// onto the parent's position; placing one in world space under it never gives NaN,
// and the child comes back where it belongs once the scale does.
TEST(Transform, ZeroScaleParentCollapsesChildrenWithoutNaN) {
    const Vector3 scales[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 2}};
    for (const Vector3& s : scales) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y << "," << s.z);
        Runtime rt;
        GameObject* p = CreateObject("p");
        p->transform().SetPosition({3, 1, 0});
        p->transform().SetLocalEulerAngles({0, 90, 0});
        p->transform().SetLocalScale(s);
        GameObject* c = CreateObject("c", &p->transform());
        c->transform().SetLocalPosition({0, 0, 0});

        c->transform().SetPosition({5, 5, 5});
        GameObject* loose = CreateObject("loose");
        loose->transform().SetPosition({4, 2, 7});
        loose->transform().SetParent(&p->transform(), true);
        for (Transform* t : {&c->transform(), &loose->transform()}) {
            const Vector3 w = t->position(), l = t->localPosition();
            const Vector3 back = t->InverseTransformPoint({1, 1, 1});
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(std::isfinite(w[i]) && std::isfinite(l[i]) && std::isfinite(back[i]));
            }
        }
        if (s == Vector3(0)) ExpectNear(c->transform().position(), {3, 1, 0});

        p->transform().SetLocalScale({1, 1, 1});
        c->transform().SetPosition({5, 5, 5});
        ExpectNear(c->transform().position(), {5, 5, 5});
    }
}
