#include <gtest/gtest.h>

#include <memory>

#include "engine/core/PrefabPool.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {
std::shared_ptr<const Prefab> Piece(int& built) {
    return std::make_shared<const Prefab>(Prefab{"piece", [&built](Scene& scene, Transform* parent) {
                                                     ++built;
                                                     return scene.CreateObject("piece", parent);
                                                 }});
}
} // namespace

// A copy given back is handed out again, active, under the new parent; copies of
// another template, dead copies, strangers and a freed template are never mixed up.
TEST(PrefabPool, GivenCopiesComeBackUnderTheNewParent) {
    Runtime rt;
    auto& pool = rt.Service<PrefabPool>();
    int builtA = 0, builtB = 0;
    auto a = Piece(builtA), b = Piece(builtB);
    GameObject* root1 = CreateObject("root1");
    GameObject* root2 = CreateObject("root2");

    GameObject* first = pool.Take(a, &root1->transform());
    pool.Give(*first);
    EXPECT_FALSE(first->activeSelf());
    pool.Give(*first); // twice: kept once
    EXPECT_EQ(pool.resting(), 1u);
    EXPECT_NE(pool.Take(b, nullptr), first) << "another template builds its own";
    GameObject* again = pool.Take(a, &root2->transform());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().parent(), &root2->transform());
    EXPECT_EQ(builtA, 1);

    pool.Give(*again);
    Destroy(root2); // the resting copy goes with its parent
    rt.Step(1.f / 60);
    GameObject* fresh = pool.Take(a, nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(builtA, 2);

    GameObject* stranger = CreateObject("stranger");
    pool.Give(*stranger); // not the pool's: destroyed
    EXPECT_TRUE(stranger->destroyPending());

    GameObject* late = pool.Take(a, nullptr); // still out when its template goes
    pool.Give(*fresh);
    a.reset(); // template freed: its copies are not handed to whatever comes next
    int builtC = 0;
    auto c = Piece(builtC);
    pool.Take(c, nullptr);
    EXPECT_EQ(builtC, 1);
    pool.Give(*late);
    EXPECT_TRUE(late->destroyPending()) << "not kept on the shelf the next template took";
    pool.Take(c, nullptr);
    EXPECT_EQ(builtC, 2);
}

// A dead copy's object slot taken by another object: that object is not the pool's.
TEST(PrefabPool, AnObjectInADeadCopysSlotIsAStranger) {
    Runtime rt;
    auto& pool = rt.Service<PrefabPool>();
    int built = 0;
    auto a = Piece(built);
    GameObject* copy = pool.Take(a, nullptr);
    const uint32_t slot = copy->Handle().slot;
    Destroy(copy);
    rt.Step(1.f / 60);
    // The copy's transform gave its slot back too: make and drop objects until one takes the copy's.
    GameObject* other = nullptr;
    for (int i = 0; i < 4 && !other; ++i) {
        GameObject* go = CreateObject("other");
        if (go->Handle().slot == slot) {
            other = go;
        } else {
            Destroy(go);
            rt.Step(1.f / 60);
        }
    }
    ASSERT_TRUE(other) << "the table hands the freed slot out again";
    pool.Give(*other);
    EXPECT_TRUE(other->destroyPending());
    EXPECT_EQ(pool.resting(), 0u);
}
