/*
 * Checks that handles and the Refs built on them stop answering once their object is gone, even if
 * its slot has a new occupant or the whole runtime has ended. A slot is reused under a new stamp,
 * so an old handle to the same slot no longer matches. The first case drives the table directly,
 * the second through a Runtime.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(ObjectTable, FreedSlotsAreReusedUnderANewStampWithoutGrowing) {
    ObjectTable table;
    std::vector<ObjectHandle> first;
    for (int i = 0; i < 8; ++i) first.push_back(table.Add(nullptr));
    for (const ObjectHandle& h : first) table.Remove(h);
    // If the second removal put the slot on the free chain again, two later Adds could receive the
    // same slot.
    table.Remove(first[0]); // twice: ignored
    EXPECT_EQ(table.liveCount(), 0u);
    std::vector<ObjectHandle> second;
    for (int i = 0; i < 8; ++i) second.push_back(table.Add(nullptr));
    EXPECT_EQ(table.slotCount(), 8u) << "taken from the free chain";
    for (const ObjectHandle& h : first) EXPECT_FALSE(ObjectTable::IsAlive(h));
    for (const ObjectHandle& h : second) EXPECT_TRUE(ObjectTable::IsAlive(h));
    EXPECT_EQ(second.front().slot, first.back().slot) << "last freed, first reused";
    EXPECT_FALSE(ObjectTable::IsAlive(ObjectHandle{}));
}

TEST(ObjectTable, RefsDieWithTheirObjectAndWithTheirRuntime) {
    Ref<GameObject> kept;
    Ref<Component> keptComponent;
    ObjectHandle stale;
    {
        Runtime rt;
        GameObject* go = rt.CreateObject("a");
        Ref<GameObject> dies(rt.CreateObject("b"));
        stale = dies.Handle();
        rt.Destroy(dies.Get());
        rt.Step(0);
        EXPECT_FALSE(dies);
        const size_t before = rt.objectTable().slotCount();
        GameObject* reuse = rt.CreateObject("c");
        EXPECT_EQ(rt.objectTable().slotCount(), before) << "the new object takes freed slots";
        // The slot may be the same one, but the stamp differs, so the handles compare unequal.
        EXPECT_NE(reuse->Handle(), stale);
        EXPECT_FALSE(dies) << "a new object in the slot does not revive the old handle";
        kept.Reset(go);
        keptComponent = go->AddComponent<Component>();
        Ref<Object> base(kept);
        EXPECT_EQ(base.Get(), go);
        EXPECT_TRUE(keptComponent);
        // Churn: the table grows to the peak and no further.
        const size_t slots = rt.objectTable().slotCount();
        for (int round = 0; round < 3; ++round) {
            std::vector<GameObject*> made;
            for (int i = 0; i < 50; ++i) made.push_back(rt.CreateObject("x"));
            for (GameObject* m : made) rt.Destroy(m);
            rt.Step(0);
        }
        // Each object takes two slots, its own and its transform's, so 50 objects need at most 100
        // more. Three rounds without reuse would need 300.
        EXPECT_LE(rt.objectTable().slotCount(), slots + 100);
    }
    // The table these handles came from has been destroyed, yet asking about them must still give
    // a plain no.
    EXPECT_FALSE(kept);
    EXPECT_FALSE(keptComponent);
    Runtime next;
    for (int i = 0; i < 8; ++i) next.CreateObject("n");
    EXPECT_FALSE(kept) << "a later runtime's objects do not answer for the old ones";
    EXPECT_FALSE(ObjectTable::IsAlive(stale));
}
