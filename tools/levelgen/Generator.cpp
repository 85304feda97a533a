#include "tools/levelgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <utility>

#include "game/world/Road.h"
#include "game/world/gates/Gates.h"
#include "tools/levelgen/LevelDesign.h"

namespace levelgen {

namespace {

using K = Game::LevelObjectTypes;
using Game::GateLockTypes;
using Game::GateType;
using Game::RoadLayout;

constexpr float kFirstZ = 14.f;    // the player gets a few metres of open road
constexpr float kSectionsEnd = 168.f;
constexpr float kLastZ = 196.f;    // nothing stands past this: the finish line is at 200
constexpr float kMaxX = 2.2f;      // centres stay well inside the road's half-width
constexpr float kLane = 1.25f;     // the two lanes a pair of objects takes

// Variant tables that go round across the whole set.
enum Table {
    TSwitchGate, TLock, TCylinder, TObstacle, TTurret, TPlatform, TRiser, TJumper, TBoxes, TStairsItem, TSide,
    TSingleSwitch,
};

} // namespace

// One level being laid out.
struct Section {
    Designer& designer;
    const LevelPlan& plan;
    std::mt19937 rng;
    float d;
    Game::SaveableLevelObjectList out;

    Section(Designer& des, const LevelPlan& p) : designer(des), plan(p), rng(p.seed), d(p.difficulty) {}

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    // Whole numbers grow with difficulty: `easy` at 0, `hard` at 1, a little jitter.
    int Scaled(float easy, float hard) { return int(std::lround(easy + (hard - easy) * d + Uniform(-0.5f, 0.5f) * (hard - easy) * 0.1f)); }
    // A pickup's health for its kind's base at this difficulty, whole so its label reads cleanly.
    int Health(float base) { return int(std::lround(base * (0.6f + 0.8f * d))); }
    float Side() { return designer.Next(TSide, 2) == 0 ? -1.f : 1.f; }
    int Turn(Table t, int count) { return designer.Next(t, count); }

    At Place(float x, float z, float y = 0) {
        if (std::fabs(x) > kMaxX || z < kFirstZ - 1 || z > kLastZ) {
            if (designer.placementError_.empty())
                designer.placementError_ = "Level_" + std::to_string(plan.number) + ": placement (" + std::to_string(x) +
                                           ", " + std::to_string(z) + ") is off the road or past the finish";
        }
        return At{x, z, y};
    }
    void Add(Game::SaveableLevelObjectPtr r) { out.push_back(std::move(r)); }

    GateSpec ValueGate(GateType type) {
        GateSpec g;
        g.type = type;
        const bool rate = type == GateType::Fire_Rate;
        g.value = float(rate ? Scaled(15, 30) : Scaled(40, 90));
        // Harder levels start some gates below zero: the player has to shoot them up.
        if (d > 0.3f && Chance(0.25f + 0.4f * d)) g.value = -float(rate ? Scaled(5, 25) : Scaled(15, 60));
        g.multiplier = d > 0.6f && Chance(0.3f) ? 2 : 1;
        return g;
    }
    void MaybeLock(GateSpec& g) {
        if (d < 0.4f || !Chance(0.2f + 0.5f * d)) return;
        g.lock = GateLockTypes(1 + Turn(TLock, 3)); // Plank, Brick, Chain
        g.lockCount = Scaled(2, 5);
    }

    // ---- sections; each lays out from z and answers the length it takes ----

    float ValueGates(float z) {
        if (d > 0.55f && Chance(0.3f)) { // one gate swinging across the road
            GateSpec g = ValueGate(Chance(0.5f) ? GateType::Fire_Rate : GateType::Fire_Range);
            if (g.value < 0) g.value = -g.value;
            const float s = Side();
            g.swingToX = -s * kLane;
            Add(Gates(Place(0, z), {}));
            static_cast<Game::GatesSL&>(*out.back()).SaveableLevelObjects.push_back(Gate(g, Place(s * kLane, z)));
            return 14;
        }
        GateSpec left = ValueGate(GateType::Fire_Rate), right = ValueGate(GateType::Fire_Range);
        if (Chance(0.5f)) std::swap(left, right);
        MaybeLock(Chance(0.5f) ? left : right);
        std::vector<Game::SaveableLevelObjectPtr> pair;
        pair.push_back(Gate(left, Place(-kLane, z)));
        pair.push_back(Gate(right, Place(kLane, z)));
        Add(Gates(Place(0, z), std::move(pair)));
        return 14;
    }

    float SwitchGate(float z) {
        static const GateType kinds[] = {GateType::Double_Shoot, GateType::Double_Gun, GateType::Triple_Shoot,
                                         GateType::Gold_Gun};
        GateSpec sw;
        sw.type = kinds[Turn(TSwitchGate, 4)];
        if (Turn(TSingleSwitch, 3) == 0) { // a lone gate in the middle: a gift
            MaybeLock(sw);
            Add(Gate(sw, Place(0, z)));
            return 12;
        }
        const float s = Side();
        GateSpec other = ValueGate(Chance(0.5f) ? GateType::Fire_Rate : GateType::Fire_Range);
        MaybeLock(sw);
        std::vector<Game::SaveableLevelObjectPtr> pair;
        pair.push_back(Gate(sw, Place(s * kLane, z)));
        pair.push_back(Gate(other, Place(-s * kLane, z)));
        Add(Gates(Place(0, z), std::move(pair)));
        return 14;
    }

    float Stairs(float z) {
        std::vector<Game::SaveableLevelObjectPtr> items;
        const int n = 2 + Int(0, 2);
        for (int i = 0; i < n; ++i) {
            const float lz = -2.f + 4.f * float(i) / float(std::max(1, n - 1));
            const At local{0, lz, 0}; // on the steps, local to the stairs' holder
            if (Turn(TStairsItem, 2) == 0)
                items.push_back(Bullet(float(1 + Scaled(0, 3)), local));
            else
                items.push_back(Money(float(Scaled(5, 15)), local));
        }
        Add(StairsGate(float(Scaled(10, 30)), Place(0, z), std::move(items)));
        return 18; // the gate and six metres of steps
    }

    float Cylinders(float z) {
        static const K kinds[] = {K::Collectable_Cylinder_10, K::Collectable_Cylinder_20, K::Collectable_Cylinder_50};
        static const float base[] = {10, 20, 50};
        const int n = d < 0.3f ? 2 : 3;
        for (int i = 0; i < n; ++i) {
            const int v = Turn(TCylinder, 3);
            const float x = n == 2 ? (i == 0 ? -kLane : kLane) : -1.5f + 1.5f * float(i);
            Add(Cylinder(kinds[v], Health(base[v]), 1 + Scaled(0, 2), Place(x, z)));
        }
        return 10;
    }

    float Fractures(float z) {
        const int n = 1 + (d > 0.4f ? 1 : 0);
        const float s = Side();
        for (int i = 0; i < n; ++i)
            Add(Fracture(float(Scaled(8, 30)), Scaled(4, 10), 0.5f + 0.5f * Uniform(0, 1), Place((i ? -s : s) * 1.2f, z + 3.f * float(i))));
        return 10;
    }

    float Bullets(float z) {
        const int n = 3 + Int(0, 2);
        const float x = Side() * (Chance(0.5f) ? 0.f : kLane);
        for (int i = 0; i < n; ++i) Add(Bullet(float(1 + Scaled(0, 4)), Place(x, z + 2.5f * float(i))));
        return 2.5f * float(n) + 4;
    }

    float MoneyLine(float z) {
        const int n = 4 + Int(0, 2);
        const float x0 = Side() * kLane;
        for (int i = 0; i < n; ++i) {
            // A gentle weave from one lane to the other.
            const float x = x0 - 2.f * x0 * float(i) / float(n - 1);
            Add(Money(float(Scaled(5, 15)), Place(x, z + 2.f * float(i))));
        }
        return 2.f * float(n) + 4;
    }

    float Enemies(float z) {
        const int n = 1 + (d > 0.3f ? 1 : 0) + (d > 0.7f ? 1 : 0);
        const float xs[3][3] = {{0, 0, 0}, {-kLane, kLane, 0}, {-1.5f, 0, 1.5f}};
        const int barrelAt = Int(0, n - 1);
        for (int i = 0; i < n; ++i) {
            const At at = Place(xs[n - 1][i], z + float(i % 2) * 2.f);
            if (i == barrelAt && n > 1)
                Add(Barrel(Scaled(2, 6), Scaled(5, 15), at));
            else
                // Low enough that the plain gun downs one met head on, early in the last levels too.
                Add(Gunman(Scaled(2, 6), at));
        }
        if (n == 1) Add(Barrel(Scaled(2, 6), Scaled(5, 15), Place(-xs[1][0], z + 4)));
        return 12;
    }

    float ThiefRun(float z) {
        const float s = Side();
        Add(Thief(Scaled(4, 12), 3, -s * 1.5f, float(Scaled(10, 16)), 3.f + 2.f * d, float(Scaled(24, 18)), Place(s * 1.2f, z)));
        return 20; // it runs on into the next metres
    }

    float Boxes(float z) {
        const int v = Turn(TBoxes, 3); // ammo box, money box, or both
        const float s = Side();
        if (v != 1) Add(AmmoBox(1, float(2 + Scaled(0, 2)), Scaled(10, 30), 3, 3, Place(s * 1.2f, z)));
        if (v != 0) Add(GameBox(float(Scaled(10, 40)), float(Scaled(20, 80)), Place(v == 2 ? -s * 1.2f : s * 1.2f, z + (v == 2 ? 2.f : 0.f))));
        return 10;
    }

    float TurretSection(float z) {
        static const K kinds[] = {K::DoubleGateGun, K::MultiGearGun, K::DoubleGateGunCross};
        const K kind = kinds[Turn(TTurret, 3)];
        const float x = kind == K::DoubleGateGunCross ? 0.f : Side() * 1.2f;
        Add(Turret(kind, Place(x, z)));
        // Something worth the extra bullets just behind it.
        Add(Cylinder(K::Collectable_Cylinder_20, Health(20), 1, Place(-x * 0.5f, z + 5)));
        return 12;
    }

    float ShootBlocks(float z) {
        const int n = d > 0.5f ? 2 : 1;
        const float s = Side();
        // A share of the level's full block: enough that shooting it sinks it band by band.
        for (int i = 0; i < n; ++i) Add(ShootBlock(Scaled(15, 40), Place((i ? -s : s) * kLane, z)));
        return 10;
    }

    float Obstacles(float z) {
        static const K kinds[] = {K::Obstacle_Hammer, K::Obstacle_Tolvek, K::Obstacle_Guillotine, K::Obstacle_Mace,
                                  K::Obstacle_PressMachine, K::Obstacle_Saw, K::Obstacle_Saw2, K::Obstacle_Spike,
                                  K::Obstacle_Weight, K::Obstacle_WreckingBall};
        const int n = 1 + (d > 0.25f ? 1 : 0) + (d > 0.6f ? 1 : 0);
        const float gap = 9.f - 3.f * d; // room to steer between them
        float s = Side();
        for (int i = 0; i < n; ++i, s = -s) {
            const bool moves = d > 0.7f && i == n - 1 && Chance(0.5f);
            Add(Obstacle(kinds[Turn(TObstacle, 10)], 1 + (d > 0.5f ? 1 : 0), Place(s * kLane, z + gap * float(i)), moves,
                         moves ? -s * 0.5f : 0.f, moves ? 1.5f + d : 0.f));
        }
        return gap * float(n) + 3;
    }

    float SlowerBand(float z) {
        const float s = Side();
        Add(Slower(Place(s * 0.9f, z), 3.f));
        Add(Money(float(Scaled(5, 10)), Place(-s * 1.5f, z)));
        return 8;
    }

    float Mace(float z) {
        const float s = Side();
        Add(MovingMace(float(Scaled(25, 15)), 3.f + 3.f * d, 1, -s * 1.f, Place(s * 1.f, z)));
        return 10;
    }

    float PlatformSection(float z) {
        const K kind = Turn(TPlatform, 2) == 0 ? K::CenteredRotatingPlatform : K::RotatingPlatform;
        const int n = 4 + Int(0, 4); // the templates have eight anchors
        std::vector<Game::SaveableLevelObjectPtr> items;
        for (int i = 0; i < n; ++i) {
            const At local{0, 0, 0}; // on the anchor
            if (i % 2 == 0)
                items.push_back(Money(float(Scaled(5, 12)), local));
            else
                items.push_back(Bullet(float(1 + Scaled(0, 3)), local));
        }
        Add(Platform(kind, Place(0, z + 2), std::move(items)));
        return 10;
    }

    float RiserSection(float z) {
        const float s = Side();
        const float x = s * 1.2f;
        Game::SaveableLevelObjectPtr carried;
        // The carried object stands on the riser's top point, one metre up.
        switch (Turn(TRiser, 3)) {
        case 0: carried = Bullet(float(2 + Scaled(0, 3)), At{}); break;
        case 1: carried = Gate(ValueGate(GateType::Fire_Rate), At{x, z, 1}); break;
        default: carried = Cylinder(K::Collectable_Cylinder_10, Health(10), 1, At{x, z, 1}); break;
        }
        Add(Riser(Place(x, z), std::move(carried)));
        return 10;
    }

    float JumperSection(float z) {
        static const K kinds[] = {K::Jumper, K::Jumper1, K::Jumper2};
        const K kind = kinds[Turn(TJumper, 3)];
        const float distance = float(Scaled(6, 9));
        Add(Jumper(kind, distance, Place(0, z)));
        // A reward in the air at the top of the jump.
        Add(Money(float(Scaled(10, 20)), Place(0, z + distance * 0.5f + 2, 1.5f)));
        return distance + 8;
    }

    // ---- finales ----

    void MiniGameFinale() {
        for (int i = 0; i < 3; ++i) Add(Capacity(float(Scaled(10, 30)), Place(-1.2f + 1.2f * float(i), 172 + 4.f * float(i))));
        Add(MiniGames(Place(0, 186), {Place(0, 186), Place(0, 192)}));
    }

    void RoadFinale() {
        ValueGates(174);
        MoneyLine(184);
    }

    void CalendarFinale(bool boss) {
        if (boss) {
            Add(Boss(Scaled(80, 400), Place(0, 188)));
        } else {
            Cylinders(176);
            MoneyLine(184);
        }
        Add(CalendarEnd(Place(0, 196)));
    }
};

std::vector<LevelPlan> ShippedPlans(int ordinary, int days) {
    std::vector<LevelPlan> plans;
    for (int n = 1; n <= ordinary; ++n)
        plans.push_back({n, false, ordinary > 1 ? float(n - 1) / float(ordinary - 1) : 0.f, 7919u * uint32_t(n) + 17u});
    // A month of calendar days ramps from easy to hard as well, starting a bit above the first levels.
    for (int day = 1; day <= days; ++day)
        plans.push_back({1000 + day, true, 0.15f + 0.8f * (days > 1 ? float(day - 1) / float(days - 1) : 0.f),
                         104729u * uint32_t(day) + 3u});
    return plans;
}

Game::LevelSaveContainer Designer::Design(const LevelPlan& plan) {
    using Fn = float (Section::*)(float);
    // Every section but the opening gate choice, in the order they take turns.
    static const Fn kSections[] = {
        &Section::SwitchGate, &Section::Cylinders,  &Section::Obstacles,      &Section::Stairs,
        &Section::Enemies,    &Section::Fractures,  &Section::TurretSection,  &Section::MoneyLine,
        &Section::ThiefRun,   &Section::Boxes,      &Section::SlowerBand,     &Section::PlatformSection,
        &Section::ShootBlocks, &Section::Mace,      &Section::RiserSection,   &Section::JumperSection,
        &Section::Bullets,    &Section::ValueGates,
    };
    constexpr int kCount = int(std::size(kSections));
    // Gentle levels lean on pickups and gates, hard ones on enemies and obstacles.
    static const float kHardness[kCount] = {0.2f, 0.1f, 0.8f, 0.3f, 0.8f, 0.3f, 0.4f, 0.f, 0.6f,
                                            0.4f, 0.6f, 0.3f, 0.7f, 0.9f, 0.5f, 0.5f, 0.1f, 0.2f};

    Section s(*this, plan);
    float z = kFirstZ;
    z += s.ValueGates(z) + (8.f - 4.f * plan.difficulty);
    // Two featured sections in turn across the set, then seeded picks.
    std::vector<int> order;
    order.push_back(featuredTurn_++ % kCount);
    order.push_back(featuredTurn_++ % kCount);
    for (int i = 0; i < 12; ++i) {
        std::vector<float> weights(kCount);
        for (int k = 0; k < kCount; ++k)
            weights[size_t(k)] = 0.25f + 1.f - std::fabs(kHardness[k] - plan.difficulty);
        order.push_back(std::discrete_distribution<int>(weights.begin(), weights.end())(s.rng));
    }
    const float gap = 8.f - 4.f * plan.difficulty; // open road between sections
    for (int k : order) {
        if (z > kSectionsEnd - 12) break;
        // Lay the section out; take it back (records and turns) when it runs past the end.
        const size_t records = s.out.size();
        const auto turns = turns_;
        const float length = (s.*kSections[k])(z);
        if (z + length > kSectionsEnd) {
            s.out.resize(records);
            turns_ = turns;
            continue;
        }
        z += length + gap;
    }
    if (plan.calendar)
        s.CalendarFinale(plan.number % 2 == 1);
    else if (plan.number % 3 == 0 || plan.difficulty > 0.8f)
        s.MiniGameFinale();
    else
        s.RoadFinale();

    Game::LevelSaveContainer level;
    level.LevelID = plan.number;
    level.SaveableObjectList = std::move(s.out);
    return level;
}

} // namespace levelgen
