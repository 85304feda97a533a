#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// A static trigger box at the origin and a kinematic sphere 3 m before it.
struct GateAndShot {
    std::vector<std::string> log; // outlives the runtime
    Runtime rt;
    GameObject* gate = nullptr;
    GameObject* shot = nullptr;
    SphereCollider* shotCollider = nullptr;

    GateAndShot() {
        gate = CreateObject("gate");
        AddBox(gate, {2, 2, 1}, true);
        gate->AddComponent<TriggerLog>(&log);
        shot = CreateObject("shot");
        shot->transform().SetPosition({0, 0, -3});
        shotCollider = shot->AddComponent<SphereCollider>();
        shotCollider->SetRadius(0.25f);
        AddKinematic(shot);
        shot->AddComponent<TriggerLog>(&log);
    }
    void MoveShotTo(float z) { shot->transform().SetPosition({0, 0, z}); }
    void Frame() { rt.Step(kStep); }
};

struct TriggerEvents : ::testing::Test, GateAndShot {};

TEST_F(TriggerEvents, EnterOnceThenStayEachStepThenExitBothSides) {
    Frame();
    EXPECT_TRUE(log.empty());
    MoveShotTo(0);
    Frame();
    Frame();
    Frame();
    MoveShotTo(3);
    Frame();
    Frame();
    std::vector<std::string> expected = {
        "gate.Enter:shot", "shot.Enter:gate", "gate.Stay:shot", "shot.Stay:gate",
        "gate.Stay:shot",  "shot.Stay:gate",  "gate.Exit:shot", "shot.Exit:gate",
    };
    EXPECT_EQ(log, expected);
    // Overlap again: a fresh Enter.
    log.clear();
    MoveShotTo(0.4f);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"gate.Enter:shot", "shot.Enter:gate"}));
}

TEST_F(TriggerEvents, OnlyEnabledComponentsHearEvents) {
    auto* quiet = gate->AddComponent<TriggerLog>(&log);
    quiet->SetEnabled(false);
    MoveShotTo(0);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"gate.Enter:shot", "shot.Enter:gate"}));
}

// Stay goes only to components that listen for it; one added or removed during the
// overlap starts or stops hearing it, and the others still hear enter and exit.
TEST_F(TriggerEvents, StayReachesTheListenersPresentAtEachStep) {
    struct EnterOnly : Component {
        std::vector<std::string>* out;
        explicit EnterOnly(std::vector<std::string>* o) : out(o) {}
        void OnTriggerEnter(Collider&) override { out->push_back("plain.Enter"); }
        void OnTriggerExit(Collider&) override { out->push_back("plain.Exit"); }
    };
    Destroy(gate->GetComponent<TriggerLog>());
    gate->AddComponent<EnterOnly>(&log);
    Frame();
    MoveShotTo(0);
    Frame();
    Frame();
    auto* late = gate->AddComponent<TriggerLog>(&log);
    Frame();
    Destroy(late); // gone at the end of the next frame
    Frame();
    Frame();
    MoveShotTo(3);
    Frame();
    const std::vector<std::string> expected = {
        "plain.Enter",    "shot.Enter:gate", "shot.Stay:gate", "gate.Stay:shot", "shot.Stay:gate",
        "gate.Stay:shot", "shot.Stay:gate",  "shot.Stay:gate", "plain.Exit",     "shot.Exit:gate"};
    EXPECT_EQ(log, expected);
}

// A step raises its events in the order of the pairs (lower id, then higher id),
// whether a pair was looked at again because a side moved or kept as it was.
TEST(TriggerOrder, AStepRaisesItsEventsInPairOrder) {
    std::vector<std::string> log;
    Runtime rt;
    std::vector<GameObject*> row;
    for (int i = 0; i < 3; ++i) { // made first: the lower ids
        row.push_back(CreateObject("t" + std::to_string(i)));
        row.back()->transform().SetPosition({0, 0, float(i)});
        AddBox(row.back(), {1, 1, 0.8f}, true)->gameObject().AddComponent<TriggerLog>(&log);
    }
    GameObject* still = CreateObject("still");
    GameObject* mover = CreateObject("mover");
    for (GameObject* go : {still, mover}) {
        go->transform().SetPosition({0, 0, 1});
        AddBox(go, {0.5f, 0.5f, 4}, false);
        AddKinematic(go);
    }
    rt.Step(kStep);
    // The middle trigger comes back with a new id, so it now sorts after the others.
    row[1]->SetActive(false);
    row[1]->SetActive(true);
    rt.Step(kStep);
    log.clear();
    mover->transform().SetPosition({0, 0, -0.8f}); // leaves t2, stays in t0 and t1
    rt.Step(kStep);
    const std::vector<std::string> expected = {"t0.Stay:still", "t0.Stay:mover", "t2.Stay:still", "t2.Exit:mover",
                                               "t1.Stay:still", "t1.Stay:mover"};
    EXPECT_EQ(log, expected);
}

// Each way of leaving the world during an overlap ends it with one Exit, raised at
// once while the leaving collider is still intact; nothing is raised afterwards and
// a destroyed object is never called into (ASan watches this).
TEST(TriggerLeave, LeavingDuringOverlapEndsItOnce) {
    using Log = std::vector<std::string>;
    struct Case {
        const char* name;
        void (*leave)(GameObject* shot, SphereCollider* c);
        Log rightAfter;  // before any further frame
        Log twoFramesOn; // everything raised in the next two frames
    };
    const Case cases[] = {
        // The shot's other components stay enabled and hear the end too.
        {"collider disabled", [](GameObject*, SphereCollider* c) { c->SetEnabled(false); },
         {"gate.Exit:shot", "shot.Exit:gate"}, {}},
        {"object deactivated", [](GameObject* s, SphereCollider*) { s->SetActive(false); }, {"gate.Exit:shot"}, {}},
        // Destruction lands at the end of the next frame; until then the doomed
        // object is still seen but hears nothing itself.
        {"object destroyed", [](GameObject* s, SphereCollider*) { Destroy(s); }, {},
         {"gate.Stay:shot", "gate.Exit:shot"}},
        // Without its body the shot is static: the pair no longer qualifies.
        {"body removed", [](GameObject* s, SphereCollider*) { Destroy(s->GetComponent<Rigidbody>()); }, {},
         {"gate.Stay:shot", "shot.Stay:gate", "gate.Exit:shot", "shot.Exit:gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateAndShot s;
        s.MoveShotTo(0);
        s.Frame();
        ASSERT_EQ(s.log.size(), 2u);
        s.log.clear();
        c.leave(s.shot, s.shotCollider);
        EXPECT_EQ(s.log, c.rightAfter);
        s.log.clear();
        s.Frame();
        s.Frame();
        EXPECT_EQ(s.log, c.twoFramesOn);
        s.log.clear();
        s.rt.RunFrames(5, kStep);
        EXPECT_TRUE(s.log.empty());
        EXPECT_EQ(s.rt.Service<PhysicsWorld>().stats().overlaps, 0u);
    }
}

// A handler that switches colliders off mid-dispatch (a gate group closing its
// siblings, a projectile returning to its pool) must leave every pair well formed.
TEST_F(TriggerEvents, HandlersMayDisableOrDestroyCollidersMidDispatch) {
    struct Closer : Component {
        std::vector<Collider*> targets;
        GameObject* destroyMe = nullptr;
        void OnTriggerEnter(Collider&) override {
            for (Collider* c : targets) c->SetEnabled(false);
            if (destroyMe) Destroy(destroyMe);
        }
    };
    GameObject* sibling = CreateObject("sibling");
    auto* siblingCollider = AddBox(sibling, {2, 2, 1}, true);
    sibling->AddComponent<TriggerLog>(&log);
    GameObject* third = CreateObject("third");
    AddBox(third, {2, 2, 1}, true);
    third->AddComponent<TriggerLog>(&log);
    auto* closer = gate->AddComponent<Closer>();
    closer->targets = {siblingCollider};
    closer->destroyMe = third;

    MoveShotTo(0);
    rt.RunFrames(3, kStep);

    // Per (object, other) the events must read Enter (Stay)* [Exit].
    std::map<std::string, std::vector<std::string>> byPair;
    for (const std::string& e : log) {
        auto dot = e.find('.'), colon = e.find(':');
        byPair[e.substr(0, dot) + "/" + e.substr(colon + 1)].push_back(e.substr(dot + 1, colon - dot - 1));
    }
    for (auto& [pair, kinds] : byPair) {
        SCOPED_TRACE(pair);
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), "Enter");
        for (size_t i = 1; i < kinds.size(); ++i) {
            EXPECT_NE(kinds[i], "Enter");
            if (kinds[i] == "Exit") {
                EXPECT_EQ(i + 1, kinds.size());
            }
        }
    }
    // The gate still overlaps the shot; the sibling and the third object are out.
    EXPECT_EQ(byPair["gate/shot"].back(), "Stay");
    EXPECT_EQ(rt.Service<PhysicsWorld>().stats().overlaps, 1u);
}

// Two bodies standing in a row of triggers, each trigger in a pair with both: when
// many leave in one frame (a level torn down), every pair that ends raises one Exit
// on the side still there, and the pairs left stand as they were.
TEST(TriggerLeave, ManyLeavingAtOnceEndEachPairOnce) {
    constexpr int kRow = 6;
    struct Scene {
        std::vector<std::string> log;
        Runtime rt;
        GameObject* level = nullptr;
        GameObject* sweeper = nullptr;
        GameObject* bot = nullptr;
        std::vector<GameObject*> row;
        Scene() {
            level = CreateObject("level");
            for (int i = 0; i < kRow; ++i) {
                GameObject* t = CreateObject("t" + std::to_string(i), &level->transform());
                t->transform().SetPosition({0, 0, float(i)});
                AddBox(t, {1, 1, 0.8f}, true);
                row.push_back(t);
            }
            for (GameObject** body : {&sweeper, &bot}) {
                *body = CreateObject(body == &sweeper ? "sweeper" : "bot");
                (*body)->transform().SetPosition({0, 0, 2.5f});
                AddBox(*body, {0.5f, 0.5f, 10}, false);
                AddKinematic(*body);
                (*body)->AddComponent<TriggerLog>(&log);
            }
        }
    };
    struct Case {
        const char* name;
        void (*leave)(Scene&);
        int exits;        // raised on the bodies
        size_t overlaps;  // after the next frames
    };
    const Case cases[] = {
        {"the level root destroyed", [](Scene& s) { Destroy(s.level); }, 2 * kRow, 0},
        {"every other trigger destroyed",
         [](Scene& s) {
             for (int i = 0; i < kRow; i += 2) Destroy(s.row[size_t(i)]);
         },
         kRow, kRow},
        {"a body switched off, then the level destroyed",
         [](Scene& s) {
             s.bot->SetActive(false); // hears nothing from then on
             Destroy(s.level);
         },
         kRow, 0},
        {"triggers switched off from both ends",
         [](Scene& s) {
             for (int i = 0; i < kRow / 2; ++i) {
                 s.row[size_t(i)]->SetActive(false);
                 s.row[size_t(kRow - 1 - i)]->SetActive(false);
             }
         },
         2 * kRow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.rt.Step(kStep);
        ASSERT_EQ(s.rt.Service<PhysicsWorld>().stats().overlaps, size_t(2 * kRow));
        s.log.clear();
        c.leave(s);
        s.rt.RunFrames(3, kStep);
        std::map<std::string, int> exits;
        for (const std::string& e : s.log)
            if (e.find(".Exit:") != std::string::npos) ++exits[e];
        int total = 0;
        for (auto& [e, n] : exits) {
            EXPECT_EQ(n, 1) << e;
            total += n;
        }
        EXPECT_EQ(total, c.exits);
        EXPECT_EQ(s.rt.Service<PhysicsWorld>().stats().overlaps, c.overlaps);
        size_t seen = 0;
        s.rt.Service<PhysicsWorld>().ForEachOverlap([&](Collider&, Collider&) { ++seen; });
        EXPECT_EQ(seen, c.overlaps);
    }
}

TEST(TriggerRule, NeedsATriggerAndABodyOnDifferentBodies) {
    enum Body { None, Kinematic, Dynamic };
    struct Case {
        bool aTrigger;
        Body aBody;
        bool bTrigger;
        Body bBody;
        bool events;
    };
    const Case cases[] = {
        {true, None, false, None, false},      // two static colliders
        {true, None, true, None, false},       // two static triggers
        {true, None, false, Kinematic, true},  // static trigger, kinematic mover
        {true, None, false, Dynamic, true},    // static trigger, falling body
        {false, None, true, Kinematic, true},  // trigger on the moving side
        {false, None, false, Dynamic, false},  // solid contacts raise nothing
        {true, Kinematic, true, Kinematic, true},
        {false, Kinematic, false, Kinematic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aTrigger << c.aBody << c.bTrigger << c.bBody);
        std::vector<std::string> log;
        Runtime rt;
        rt.Service<PhysicsWorld>().groundEnabled = false;
        auto make = [&](const char* name, bool trigger, Body body) {
            GameObject* go = CreateObject(name);
            go->transform().SetPosition({0, 5, 0});
            AddBox(go, {1, 1, 1}, trigger);
            if (body != None) {
                auto* rb = go->AddComponent<Rigidbody>();
                rb->isKinematic = body == Kinematic;
                rb->useGravity = false;
            }
            go->AddComponent<TriggerLog>(&log);
        };
        make("a", c.aTrigger, c.aBody);
        make("b", c.bTrigger, c.bBody);
        rt.Step(kStep);
        EXPECT_EQ(!log.empty(), c.events);
    }
}

TEST(TriggerRule, CollidersOfOneBodyNeverTriggerEachOther) {
    std::vector<std::string> log;
    Runtime rt;
    GameObject* root = CreateObject("root");
    AddKinematic(root);
    AddBox(root, {1, 1, 1}, true);
    GameObject* part = CreateObject("part", &root->transform());
    AddBox(part, {1, 1, 1}, false);
    part->AddComponent<TriggerLog>(&log);
    rt.Step(kStep);
    EXPECT_TRUE(log.empty());
    // Moved out from under the body, the part is static and meets its old body's trigger.
    part->transform().SetParent(nullptr);
    rt.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"part.Enter:root"}));
}

TEST(TriggerRule, ABodyHearsTheTriggersOfItsChildColliders) {
    std::vector<std::string> log;
    Runtime rt;
    GameObject* player = CreateObject("player");
    AddKinematic(player);
    player->AddComponent<TriggerLog>(&log);
    GameObject* feet = CreateObject("feet", &player->transform());
    AddBox(feet, {1, 1, 1}, true);
    GameObject* coin = CreateObject("coin");
    coin->transform().SetPosition({0, 0, 5});
    AddBox(coin, {1, 1, 1}, false);
    rt.Step(kStep);
    coin->transform().SetPosition({0, 0, 0.5f});
    rt.Step(kStep);
    feet->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"player.Enter:coin", "player.Exit:coin"}));
}

// A collider whose transform went bad (NaN) must not overlap anything, nor hide the
// pairs of its neighbours in the sweep, and must come back once it is sane again.
TEST(TriggerRule, ABrokenTransformTouchesNothingAndHidesNothing) {
    std::vector<std::string> log;
    Runtime rt;
    GameObject* wall = CreateObject("wall");
    AddBox(wall, {4, 4, 10}, true)->gameObject().AddComponent<TriggerLog>(&log);
    auto mover = [](const char* name, float z) {
        GameObject* go = CreateObject(name);
        go->transform().SetPosition({0, 0, z});
        AddBox(go, {0.5f, 0.5f, 0.5f}, false);
        AddKinematic(go);
        return go;
    };
    GameObject* broken = mover("broken", -1); // sorts between the wall and the shot
    mover("shot", 2);
    rt.Step(kStep);
    log.clear();
    broken->transform().SetPosition({0, std::nanf(""), -1});
    rt.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"wall.Exit:broken", "wall.Stay:shot"}));
    std::vector<Collider*> hits;
    EXPECT_EQ(rt.Service<PhysicsWorld>().OverlapSphere({0, 0, 0}, 100, hits), 2);
    log.clear();
    broken->transform().SetPosition({0, 0, -1});
    rt.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"wall.Enter:broken", "wall.Stay:shot"}));
}
// A collider carried out from under its body by an ancestor's move must forget the
// body when the body goes (ASan catches a stale one).
TEST(TriggerRule, ABodyDestroyedAfterItsCollidersMovedAwayIsForgotten) {
    std::vector<std::string> log;
    Runtime rt;
    GameObject* body = CreateObject("body");
    body->AddComponent<Rigidbody>();
    GameObject* arm = CreateObject("arm", &body->transform());
    GameObject* hand = CreateObject("hand", &arm->transform());
    hand->transform().SetPosition({0, 3, 0});
    AddBox(hand, {1, 1, 1}, false)->gameObject().AddComponent<TriggerLog>(&log);
    GameObject* zone = CreateObject("zone");
    zone->transform().SetPosition({0, 3, 0});
    AddBox(zone, {1, 1, 1}, true);
    rt.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"hand.Enter:zone"}));
    arm->transform().SetParent(nullptr); // the hand's own parent is unchanged
    body->SetActive(false);
    rt.Step(kStep);
    Destroy(body);
    rt.RunFrames(3, kStep);
    EXPECT_EQ(hand->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // Static now, so the pair with the static zone ended.
    EXPECT_EQ(log, (std::vector<std::string>{"hand.Enter:zone", "hand.Exit:zone"}));
}
} // namespace
