#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "tests/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

WorldShape UnitBoxTurned(Vector3 at, float yawDeg) {
    return shapes::Box(at, math::Euler(0, yawDeg, 0), {0.5f, 0.5f, 0.5f});
}

TEST(Shapes, OverlapCases) {
    const float diag = std::sqrt(0.5f); // half diagonal of a unit square
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"boxes touching faces", UnitBoxTurned({0, 0, 0}, 0), UnitBoxTurned({1, 0, 0}, 0), true},
        {"boxes apart", UnitBoxTurned({0, 0, 0}, 0), UnitBoxTurned({1.01f, 0, 0}, 0), false},
        // A box turned 45° reaches sqrt(0.5) along x: its corner pokes into the neighbour.
        {"turned corner in", UnitBoxTurned({0, 0, 0}, 45), UnitBoxTurned({0.5f + diag - 0.01f, 0, 0}, 0), true},
        {"turned corner out", UnitBoxTurned({0, 0, 0}, 45), UnitBoxTurned({0.5f + diag + 0.01f, 0, 0}, 0), false},
        // Aabbs overlap but the boxes don't: only an edge-edge axis separates these.
        {"crossed edges apart", shapes::Box({0, 0, 0}, math::Euler(45, 0, 0), {0.5f, 0.5f, 0.5f}),
         shapes::Box({0, 1.45f, 1.45f}, math::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f}), false},
        {"sphere near box corner out", UnitBoxTurned({0, 0, 0}, 0), shapes::Sphere({1, 1, 0}, 0.7f), false},
        {"sphere near box corner in", UnitBoxTurned({0, 0, 0}, 0), shapes::Sphere({1, 1, 0}, 0.71f), true},
        {"sphere inside box", UnitBoxTurned({0, 0, 0}, 30), shapes::Sphere({0.1f, 0, 0}, 0.01f), true},
        {"spheres", shapes::Sphere({0, 0, 0}, 1), shapes::Sphere({0, 1.99f, 0}, 1), true},
        {"capsule side to sphere", shapes::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), shapes::Sphere({0.9f, 0.8f, 0}, 0.5f),
         true},
        {"capsule cap clear of sphere", shapes::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         shapes::Sphere({0.9f, 1.8f, 0}, 0.5f), false},
        {"crossed capsules", shapes::Capsule({-2, 0, 0}, {2, 0, 0}, 0.2f), shapes::Capsule({0, 0.39f, -2}, {0, 0.39f, 2}, 0.2f),
         true},
        {"parallel capsules apart", shapes::Capsule({-2, 0, 0}, {2, 0, 0}, 0.2f),
         shapes::Capsule({-2, 0.41f, 0}, {2, 0.41f, 0}, 0.2f), false},
        {"capsule through box", shapes::Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f), UnitBoxTurned({0, 0, 0}, 20), true},
        {"capsule past box edge", shapes::Capsule({-3, 0.8f, 0.8f}, {3, 0.8f, 0.8f}, 0.4f), UnitBoxTurned({0, 0, 0}, 0),
         false},
        {"capsule grazing box edge", shapes::Capsule({-3, 0.8f, 0.8f}, {3, 0.8f, 0.8f}, 0.43f), UnitBoxTurned({0, 0, 0}, 0),
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapes::Overlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(shapes::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(Shapes, ColliderWorldShapeAndClosestPoint) {
    Runtime rt;
    GameObject* parent = CreateObject("parent");
    parent->transform().SetLocalScale({2, 2, 2});
    parent->transform().SetPosition({0, 0, 10});
    GameObject* go = CreateObject("block", &parent->transform());
    go->transform().SetLocalPosition({1, 0, 0});
    go->transform().SetLocalEulerAngles({0, 90, 0});
    auto* box = AddBox(go, {1, 2, 4}, false);
    box->SetCenter({0, 0.5f, 0});
    // World: centre (2, 1, 10); 90° yaw turns the local z depth onto world x; scaled twice.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.min.x, -2, 1e-4f);
    EXPECT_NEAR(b.max.x, 6, 1e-4f);
    EXPECT_NEAR(b.min.y, -1, 1e-4f);
    EXPECT_NEAR(b.max.y, 3, 1e-4f);
    EXPECT_NEAR(b.min.z, 9, 1e-4f);
    EXPECT_NEAR(b.max.z, 11, 1e-4f);
    Vector3 inside(3, 1, 10.5f);
    EXPECT_EQ(box->ClosestPoint(inside), inside);
    Vector3 p = box->ClosestPoint({2, 1, 20});
    EXPECT_NEAR(p.z, 11, 1e-4f);
    EXPECT_NEAR(p.x, 2, 1e-4f);

    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f); // scaled by the largest axis: 1 m
    Vector3 q = sphere->ClosestPoint({2, 0, 0}); // centre (2, 0, 10)
    EXPECT_NEAR(q.z, 9, 1e-4f);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetDirection(2); // local z, world x after the yaw
    capsule->SetRadius(0.25f);
    capsule->SetHeight(3);
    WorldShape cs = capsule->worldShape();
    EXPECT_NEAR(cs.radius, 0.5f, 1e-4f);
    EXPECT_NEAR(std::abs(cs.p1.x - cs.p0.x), 3 * 2 - 2 * 0.5f, 1e-4f);
}

using PairSet = std::set<std::pair<const Collider*, const Collider*>>;

// A random road without ground, and the pairs an all-pairs search finds on it.
struct RandomRoad {
    Runtime rt;
    std::mt19937 rng;
    explicit RandomRoad(unsigned seed) : rng(seed) { rt.Service<PhysicsWorld>().groundEnabled = false; }
    float uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    template <class C>
    static PairSet AllPairs(const std::vector<C*>& all) {
        PairSet out;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i]->registered() && all[j]->registered() && PhysicsWorld::CanInteract(*all[i], *all[j]) &&
                    shapes::Overlap(all[i]->worldShape(), all[j]->worldShape()))
                    out.insert(std::minmax<const Collider*>(all[i], all[j]));
        return out;
    }
    PairSet Swept() {
        PairSet out;
        rt.Service<PhysicsWorld>().ForEachOverlap(
            [&](const Collider& a, const Collider& b) { out.insert(std::minmax<const Collider*>(&a, &b)); });
        return out;
    }
};

// The sweep must find exactly the pairs an all-pairs search finds, on a random
// road of mixed shapes, while most of them move between steps.
TEST(Sweep, FindsTheSamePairsAsAllPairs) {
    RandomRoad road(1234);
    Runtime& rt = road.rt;
    auto uni = [&](float a, float b) { return road.uni(a, b); };
    std::vector<Collider*> all;
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < 240; ++i) {
        GameObject* go = CreateObject("c" + std::to_string(i));
        go->transform().SetPosition({uni(-4, 4), uni(0, 3), uni(0, 60)});
        go->transform().SetRotation(math::Euler(uni(0, 360), uni(0, 360), uni(0, 360)));
        go->transform().SetLocalScale({uni(0.5f, 2), uni(0.5f, 2), uni(0.5f, 2)});
        Collider* c = nullptr;
        switch (i % 3) {
        case 0: {
            auto* b = go->AddComponent<BoxCollider>();
            b->SetSize({uni(0.2f, 2), uni(0.2f, 2), uni(0.2f, 3)});
            c = b;
            break;
        }
        case 1: {
            auto* s = go->AddComponent<SphereCollider>();
            s->SetRadius(uni(0.1f, 1));
            c = s;
            break;
        }
        default: {
            auto* k = go->AddComponent<CapsuleCollider>();
            k->SetRadius(uni(0.1f, 0.6f));
            k->SetHeight(uni(0.5f, 3));
            k->SetDirection(i % 2 ? 2 : 1);
            c = k;
        }
        }
        c->isTrigger = uni(0, 1) < 0.6f;
        if (uni(0, 1) < 0.4f) {
            auto* rb = go->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->isKinematic = uni(0, 1) < 0.5f;
            rb->velocity = {uni(-2, 2), 0, uni(-10, 10)};
            rb->angularVelocity = {uni(-3, 3), uni(-3, 3), 0};
            movers.push_back(rb);
        }
        all.push_back(c);
    }
    size_t totalOverlaps = 0;
    for (int step = 0; step < 30; ++step) {
        for (Rigidbody* rb : movers) // kinematic ones are moved by hand
            if (rb->isKinematic) rb->transform().SetPosition(rb->transform().position() + rb->velocity * kStep);
        rt.Step(kStep);
        const PairSet brute = RandomRoad::AllPairs(all);
        ASSERT_EQ(road.Swept(), brute) << "step " << step;
        totalOverlaps += brute.size();
        EXPECT_LT(rt.Service<PhysicsWorld>().stats().narrowChecks, all.size() * (all.size() - 1) / 20);
    }
    EXPECT_GT(totalOverlaps, 30u); // the scene is dense enough to mean something
}

// The step only looks again at colliders that changed, so a still road must keep
// exactly its pairs while a few things change in every way a pair can: moved,
// resized (some past the wide-key length), trigger flag flipped, switched off and
// on, put under another body, and a long mover crossing the whole road.
TEST(Sweep, StillCollidersKeepTheirPairsWhileOthersChange) {
    RandomRoad road(99);
    Runtime& rt = road.rt;
    std::mt19937& rng = road.rng;
    auto uni = [&](float a, float b) { return road.uni(a, b); };
    std::vector<BoxCollider*> all;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = CreateObject("s" + std::to_string(i));
        go->transform().SetPosition({uni(-3, 3), uni(0, 2), uni(0, 120)});
        const bool longOne = i % 25 == 0; // longer than a wide key
        auto* c = AddBox(go, {uni(0.3f, 2), uni(0.3f, 2), longOne ? uni(9, 30) : uni(0.3f, 3)}, uni(0, 1) < 0.6f);
        if (uni(0, 1) < 0.3f) bodies.push_back(AddKinematic(go));
        all.push_back(c);
    }
    GameObject* sweeper = CreateObject("sweeper"); // a long kinematic trigger along the whole road
    all.push_back(AddBox(sweeper, {6, 3, 12}, true));
    AddKinematic(sweeper);
    size_t total = 0;
    for (int step = 0; step < 60; ++step) {
        sweeper->transform().SetPosition({0, 1, -10 + 2.5f * float(step)});
        for (int k = 0; k < 6; ++k) {
            BoxCollider* c = all[size_t(rng() % (all.size() - 1))];
            Transform& t = c->transform();
            switch ((step + k) % 6) {
            case 0: t.SetPosition(t.position() + Vector3(uni(-1, 1), 0, uni(-4, 4))); break;
            case 1: c->SetSize({c->size().x, c->size().y, uni(0.3f, 20)}); break;
            case 2: c->isTrigger = !c->isTrigger; break;
            case 3: c->gameObject().SetActive(!c->gameObject().activeSelf()); break;
            case 4: t.SetParent(&bodies[rng() % bodies.size()]->transform(), true); break;
            default: t.SetParent(nullptr, true); break;
            }
        }
        rt.Step(kStep);
        const PairSet brute = RandomRoad::AllPairs(all);
        ASSERT_EQ(road.Swept(), brute) << "step " << step;
        total += brute.size();
    }
    EXPECT_GT(total, 300u);
    // Nothing changes: no shape is tested again and every overlap stays.
    const size_t before = rt.Service<PhysicsWorld>().stats().overlaps;
    rt.Step(kStep);
    rt.Step(kStep);
    EXPECT_EQ(rt.Service<PhysicsWorld>().stats().narrowChecks, 0u);
    EXPECT_EQ(rt.Service<PhysicsWorld>().stats().overlaps, before);
}

// The step looks only at colliders that told it of a change, so every kind of
// change must reach it: each case must end with the pairs an all-pairs search finds
// and the ones expected.
TEST(Sweep, SeesEveryKindOfChange) {
    struct Scene {
        Runtime rt;
        GameObject* holder = nullptr; // the gate's parent
        BoxCollider* gate = nullptr;  // a wide static trigger at the origin
        GameObject* shot = nullptr;   // a kinematic solid ball 3 m before it, inside the mine
        BoxCollider* wall = nullptr;  // static and solid, around the shot
        BoxCollider* mine = nullptr;  // static trigger, around the shot
        std::vector<Ref<Collider>> all; // a destroyed one answers null
        Scene() {
            rt.Service<PhysicsWorld>().groundEnabled = false;
            holder = CreateObject("holder");
            GameObject* g = CreateObject("gate", &holder->transform());
            gate = AddBox(g, {8, 1, 0.5f}, true);
            shot = CreateObject("shot");
            shot->transform().SetPosition({0, 0, -3});
            auto* ball = shot->AddComponent<SphereCollider>();
            ball->SetRadius(0.25f);
            AddKinematic(shot);
            for (BoxCollider** c : {&wall, &mine}) {
                GameObject* go = CreateObject(c == &wall ? "wall" : "mine");
                go->transform().SetPosition({0, 0, -3});
                *c = AddBox(go, {1, 1, 1}, c == &mine);
            }
            for (Collider* c : std::initializer_list<Collider*>{gate, ball, wall, mine}) all.emplace_back(c);
            // Still scenery far down the road, so one change is searched for around
            // the changed collider rather than in a sweep over everything.
            for (int i = 0; i < 16; ++i) {
                GameObject* go = CreateObject("far");
                go->transform().SetPosition({0, 0, 100.f + float(i)});
                AddBox(go, {1, 1, 1}, false);
            }
        }
        std::set<std::string> Named(const PairSet& pairs) const {
            std::set<std::string> out;
            for (auto& [a, b] : pairs) {
                auto [x, y] = std::minmax(a->gameObject().name(), b->gameObject().name());
                out.insert(x + "-" + y);
            }
            return out;
        }
        std::set<std::string> Swept() {
            PairSet out;
            rt.Service<PhysicsWorld>().ForEachOverlap(
                [&](const Collider& a, const Collider& b) { out.insert(std::minmax<const Collider*>(&a, &b)); });
            return Named(out);
        }
        std::set<std::string> Brute() const {
            std::vector<Collider*> live;
            for (const Ref<Collider>& c : all)
                if (c && c->registered()) live.push_back(c.Get());
            return Named(RandomRoad::AllPairs(live));
        }
    };
    using Names = std::set<std::string>;
    struct Case {
        const char* name;
        void (*change)(Scene&);
        Names after;
    };
    const Case cases[] = {
        {"moved", [](Scene& s) { s.shot->transform().SetPosition({0, 0, 0}); }, {"gate-shot"}},
        {"parent moved", [](Scene& s) { s.holder->transform().SetPosition({0, 0, -3}); }, {"gate-shot", "mine-shot"}},
        {"parent scaled", [](Scene& s) { s.holder->transform().SetLocalScale({1, 1, 14}); }, {"gate-shot", "mine-shot"}},
        {"turned", [](Scene& s) { s.gate->transform().SetLocalEulerAngles({0, 90, 0}); }, {"gate-shot", "mine-shot"}},
        {"resized", [](Scene& s) { s.gate->SetSize({8, 1, 7}); }, {"gate-shot", "mine-shot"}},
        {"trigger flag set", [](Scene& s) { s.wall->isTrigger = true; }, {"mine-shot", "shot-wall"}},
        {"trigger flag cleared", [](Scene& s) { s.mine->isTrigger = false; }, {}},
        // Under the shot's body the mine no longer pairs with it, but with the wall.
        {"reparented under a body", [](Scene& s) { s.mine->transform().SetParent(&s.shot->transform()); },
         {"mine-wall"}},
        {"switched off", [](Scene& s) { s.shot->GetComponent<SphereCollider>()->SetEnabled(false); }, {}},
        {"deactivated", [](Scene& s) { s.shot->SetActive(false); }, {}},
        {"destroyed", [](Scene& s) { Destroy(s.shot); }, {}},
        // Leaving keeps the old key in place until enough have gone: it must pair
        // with nothing, hide nothing and not confuse the collider coming back.
        {"switched off and on",
         [](Scene& s) {
             auto* ball = s.shot->GetComponent<SphereCollider>();
             ball->SetEnabled(false);
             ball->SetEnabled(true);
         },
         {"mine-shot"}},
        {"a neighbour left, then moved inside its place",
         [](Scene& s) {
             s.mine->SetEnabled(false);
             s.shot->transform().SetPosition({0, 0, -2.9f});
         },
         {}},
        {"many left, then moved",
         [](Scene& s) { // enough to compact the entries
             std::vector<GameObject*> crowd;
             for (int i = 0; i < 200; ++i) {
                 crowd.push_back(CreateObject("crowd"));
                 crowd.back()->transform().SetPosition({0, 0, -3.f + 0.01f * float(i)});
                 AddBox(crowd.back(), {0.2f, 0.2f, 0.2f}, true);
             }
             s.rt.Step(kStep);
             for (GameObject* go : crowd) Destroy(go);
             s.rt.Step(kStep);
             s.shot->transform().SetPosition({0, 0, 0});
         },
         {"gate-shot"}},
        {"body removed", [](Scene& s) { Destroy(s.shot->GetComponent<Rigidbody>()); }, {}},
        {"body added", [](Scene& s) { AddKinematic(&s.wall->gameObject()); }, {"mine-shot", "mine-wall"}},
        // A kinematic body the step left alone now moves by its velocity.
        {"made dynamic",
         [](Scene& s) {
             auto* rb = s.shot->GetComponent<Rigidbody>();
             rb->isKinematic = false;
             rb->velocity = {0, 0, 1.5f / kStep};
         },
         {"gate-shot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.rt.Step(kStep);
        ASSERT_EQ(s.Swept(), Names{"mine-shot"});
        c.change(s);
        s.rt.Step(kStep); // destruction lands at the end of this frame
        s.rt.Step(kStep);
        EXPECT_EQ(s.Brute(), c.after);
        EXPECT_EQ(s.Swept(), c.after);
        s.rt.Step(kStep);
        EXPECT_EQ(s.Swept(), s.Brute());
    }
}


} // namespace
