#include "game/world/levelfile/RoadKinds.h"

#include <array>

#include "engine/core/GameObject.h"
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/collectables/CollectableTemplates.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/EnemyTemplates.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/GateTemplates.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/RoadTemplates.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/minigame/MiniGameTemplates.h"
#include "game/world/money/Money.h"
#include "game/world/money/MoneyTemplates.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/turrets/MultiplyBullet.h"
#include "game/world/turrets/TurretTemplates.h"

namespace Game {

namespace {

using K = LevelObjectTypes;
using R = ShotReach;

template <class T>
bool Carries(const engine::GameObject& g) {
    return g.GetComponent<T>() != nullptr;
}

template <class T>
constexpr RoadMarker Holds{Carries<T>, true};

// A moving mace is an obstacle too; it is written as its own kind.
bool CarriesStandingObstacle(const engine::GameObject& g) {
    return Carries<Obstacle>(g) && !Carries<MovingObstacleMace>(g);
}

template <class E>
constexpr int V(E e) {
    return static_cast<int>(e);
}

using GT = GateType;
using OT = ObstacleTypes;

// The type value of a family's component on a marked object.
template <class C, auto Read>
int TypeOf(const engine::GameObject& g) {
    return V((g.GetComponent<C>()->*Read)());
}

constexpr RoadFamily kGates{TypeOf<Gate, &Gate::GateType>, {}, {}};
constexpr RoadFamily kCylinders{TypeOf<CollectableRuloController, &CollectableRuloController::Type>,
                                "Rulo type is NONE!:None", "Rulo type has no VARIABLES!"};
constexpr RoadFamily kTurrets{TypeOf<MultiplyBullet, &MultiplyBullet::MultiplyType>, {}, "Rulo type has no VARIABLES!"};
constexpr RoadFamily kObstacles{TypeOf<Obstacle, &Obstacle::ObstacleType>, {}, "Obstacle type has no VARIABLES!"};
constexpr RoadFamily kJumpers{TypeOf<Jumper, &Jumper::Type>, "Jumper type is NONE!:None",
                              "Jumper type has no VARIABLES!"};

constexpr RoadKind kRows[] = {
    {K::None, "None", nullptr, nullptr, nullptr, 0, R::None},
    {K::Gates, "Gates", MakeRecord<GatesSL>, BuildGates, Holds<Gates>, 0, R::None},
    {K::Gate_FireRate, "Gate_FireRate", MakeRecord<GateSL>, BuildGate, Carries<Gate>, V(GT::Fire_Rate), R::OwnTrigger,
     &kGates},
    {K::Gate_FireRange, "Gate_FireRange", MakeRecord<GateSL>, BuildGate, nullptr, V(GT::Fire_Range), R::OwnTrigger,
     &kGates},
    {K::Gate_Stairs, "Gate_Stairs", MakeRecord<GateStairSL>, BuildStairsGate, nullptr, V(GT::Stairs), R::OwnTrigger,
     &kGates},
    {K::Gate_DoubleGun, "Gate_DoubleGun", MakeRecord<GateSL>, BuildGate, nullptr, V(GT::Double_Gun), R::OwnTrigger,
     &kGates},
    {K::Gate_DoubleShoot, "Gate_DoubleShoot", MakeRecord<GateSL>, BuildGate, nullptr, V(GT::Double_Shoot),
     R::OwnTrigger, &kGates},
    {K::Gate_TripleShoot, "Gate_TripleShoot", MakeRecord<GateSL>, BuildGate, nullptr, V(GT::Triple_Shoot),
     R::OwnTrigger, &kGates},
    {K::Gate_Gold, "Gate_Gold", MakeRecord<GateSL>, BuildGate, nullptr, V(GT::Gold_Gun), R::OwnTrigger, &kGates},
    {K::EnemyGun, "EnemyGun", MakeRecord<EnemyGunmanSL>, BuildEnemyGunman, Carries<EnemyGunman>, 0, R::Target},
    {K::Collectable_Cylinder_10, "Collectable_Cylinder_10", MakeRecord<CollectableCylinderSL>, BuildCylinder,
     Carries<CollectableRuloController>, V(CollectableRuloTypes::Rulo_10), R::Target, &kCylinders},
    {K::Collectable_Cylinder_20, "Collectable_Cylinder_20", MakeRecord<CollectableCylinderSL>, BuildCylinder, nullptr,
     V(CollectableRuloTypes::Rulo_20), R::Target, &kCylinders},
    {K::Collectable_Cylinder_50, "Collectable_Cylinder_50", MakeRecord<CollectableCylinderSL>, BuildCylinder, nullptr,
     V(CollectableRuloTypes::Rulo_50), R::Target, &kCylinders},
    {K::Collectable_Capacity, "Collectable_Capacity", MakeRecord<CollectableCapacitySL>, BuildCapacity,
     Carries<CollectableCapacity>, 0, R::Target},
    {K::Collectable_Fracture, "Collectable_Fracture", MakeRecord<CollectableFractureSL>, BuildFracture,
     Carries<CollectableFracture>, 0, R::Target},
    {K::Collectable_Bullet, "Collectable_Bullet", MakeRecord<CollectableBulletSL>, BuildRoadBullet,
     Carries<BulletCollectable>, 0, R::Target},
    {K::MiniGameManager, "MiniGameManager", MakeRecord<MiniGameManagerSL>, BuildMiniGameManager,
     Carries<MiniGameManager>, 0, R::None},
    {K::MiniGamePrefab, "MiniGamePrefab", nullptr, BuildMiniGame, nullptr, 0, R::None},
    {K::Barrel, "Barrel", MakeRecord<ExplosiveBarrelSL>, BuildBarrel, Carries<ExplosiveBarrel>, 0, R::Target},
    {K::AmmoBox, "AmmoBox", MakeRecord<AmmoBoxSL>, BuildAmmoBox, Carries<CollectableAmmoBox>, 0, R::OwnTrigger},
    {K::Thief, "Thief", MakeRecord<ThiefSL>, BuildThief, Carries<ThiefController>, 0, R::Target},
    {K::DoubleGateGun, "DoubleGateGun", MakeRecord<MultiplyBulletSL>, BuildTurret, Carries<MultiplyBullet>,
     V(MultiplyBulletGunTypes::Double), R::OwnTrigger, &kTurrets},
    {K::MultiGearGun, "MultiGearGun", MakeRecord<MultiplyBulletSL>, BuildTurret, nullptr,
     V(MultiplyBulletGunTypes::MultiGear), R::OwnTrigger, &kTurrets},
    {K::DoubleGateGunCross, "DoubleGateGunCross", MakeRecord<MultiplyBulletSL>, BuildTurret, nullptr,
     V(MultiplyBulletGunTypes::Double_Cross), R::OwnTrigger, &kTurrets},
    {K::ShootBlock, "ShootBlock", MakeRecord<ShootBlockSL>, BuildShootBlock, Holds<ShootBlock>, 0, R::Target},
    {K::CollectableGameBox, "CollectableGameBox", MakeRecord<CollectableGameBoxSL>, BuildMoneyBox,
     Carries<CollectableGameBox>, 0, R::OwnTrigger},
    {K::Obstacle_Hammer, "Obstacle_Hammer", MakeRecord<ObstacleSL>, BuildObstacle, CarriesStandingObstacle,
     V(OT::Hammer), R::OwnTrigger, &kObstacles},
    {K::Obstacle_Tolvek, "Obstacle_Tolvek", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Tolvek),
     R::OwnTrigger, &kObstacles},
    {K::Obstacle_Guillotine, "Obstacle_Guillotine", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Guillotine),
     R::OwnTrigger, &kObstacles},
    {K::Obstacle_Mace, "Obstacle_Mace", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Mace), R::OwnTrigger,
     &kObstacles},
    {K::Obstacle_PressMachine, "Obstacle_PressMachine", MakeRecord<ObstacleSL>, BuildObstacle, nullptr,
     V(OT::PressMachine), R::OwnTrigger, &kObstacles},
    {K::Obstacle_Saw, "Obstacle_Saw", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Saw), R::OwnTrigger,
     &kObstacles},
    {K::Obstacle_Saw2, "Obstacle_Saw2", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Saw2), R::OwnTrigger,
     &kObstacles},
    {K::Obstacle_Slower, "Obstacle_Slower", MakeRecord<SlowerSL>, BuildSlower, Carries<Slower>, 0, R::None},
    {K::Obstacle_Spike, "Obstacle_Spike", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Spike), R::OwnTrigger,
     &kObstacles},
    {K::Obstacle_Weight, "Obstacle_Weight", MakeRecord<ObstacleSL>, BuildObstacle, nullptr, V(OT::Weight),
     R::OwnTrigger, &kObstacles},
    {K::Obstacle_WreckingBall, "Obstacle_WreckingBall", MakeRecord<ObstacleSL>, BuildObstacle, nullptr,
     V(OT::WreckingBall), R::OwnTrigger, &kObstacles},
    {K::CenteredRotatingPlatform, "CenteredRotatingPlatform", MakeRecord<CenteredRotatingPlatformSL>,
     BuildCenteredRotatingPlatform, Holds<CenteredRotatingPlatform>, 0, R::None},
    {K::RiserPlatform, "RiserPlatform", MakeRecord<RiserPlatformSL>, BuildRiserPlatform, Holds<RiserPlatform>, 0,
     R::Target},
    {K::Jumper, "Jumper", MakeRecord<JumperSL>, BuildJumper, Carries<Jumper>, V(JumperTypes::Jumper), R::None,
     &kJumpers},
    {K::Jumper1, "Jumper1", MakeRecord<JumperSL>, BuildJumper, nullptr, V(JumperTypes::Jumper1), R::None, &kJumpers},
    {K::Jumper2, "Jumper2", MakeRecord<JumperSL>, BuildJumper, nullptr, V(JumperTypes::Jumper2), R::None, &kJumpers},
    {K::RotatingPlatform, "RotatingPlatform", MakeRecord<RotatingPlatformSL>, BuildRotatingPlatform,
     Holds<RotatingPlatform>, 0, R::None},
    {K::Obstacle_MovingMace, "Obstacle_MovingMace", MakeRecord<MovingObstacleMaceSL>, BuildMovingMace,
     Carries<MovingObstacleMace>, V(OT::Mace), R::OwnTrigger},
    {K::MoneyDollar, "MoneyDollar", MakeRecord<MoneySL>, BuildMoneyDollar, Carries<Money>, 0, R::None},
    {K::CalendarLevelEnd, "CalendarLevelEnd", MakeRecord<CalendarLevelEndSL>, BuildCalendarLevelEnd,
     Carries<CalendarLevelEnd>, 0, R::None},
    {K::LevelEndBoss, "LevelEndBoss", MakeRecord<LevelEndBossSL>, BuildLevelEndBoss, Carries<LevelEndBossController>, 0,
     R::Target},
};

constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "row i of the road kinds must be kind i");
static_assert(std::size(kRows) == kLevelObjectTypeCount, "one row per kind");

// Each family has one first row, the one that carries its component, and no two
// of its rows share a variant, so refining finds exactly one row.
constexpr bool FamiliesAreWellFormed() {
    for (const RoadKind& a : kRows) {
        if (!a.family) continue;
        int firsts = 0;
        for (const RoadKind& b : kRows) {
            if (b.family != a.family) continue;
            if (b.carries) ++firsts;
            if (&b != &a && b.variant == a.variant) return false;
        }
        if (firsts != 1) return false;
    }
    return true;
}
static_assert(FamiliesAreWellFormed(), "a family needs one row carrying its component and distinct variants");

} // namespace

std::span<const RoadKind> RoadKinds() { return kRows; }

const RoadKind* FindRoadKind(LevelObjectTypes kind) {
    const int i = static_cast<int>(kind);
    return (i >= 0 && i < kLevelObjectTypeCount) ? &kRows[size_t(i)] : nullptr;
}

const RoadKind* FindFamilyRow(const RoadKind& first, int variant) {
    if (!first.family) return nullptr;
    for (const RoadKind& row : kRows)
        if (row.family == first.family && (&row == &first || !row.carries) && row.variant == variant) return &row;
    return nullptr;
}

std::string_view LevelObjectTypeName(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    return row ? row->name : std::string_view{};
}

} // namespace Game
