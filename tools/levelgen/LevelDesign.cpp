/*
 * Turns plain numbers and a road position into the level-file records that the generator lays out.
 * Each builder creates a record of one type with its kind and position, fills in the fields that
 * kind needs and hands ownership to the caller. Builders that carry other records take them
 * ready-made and move them in, so children are built before their parent. Nothing here checks
 * ranges or road bounds; the generator does that when it makes a position.
 */
#include "tools/levelgen/LevelDesign.h"

#include <memory>
#include <utility>

#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/Gates.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/money/Money.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/turrets/MultiplyBullet.h"

namespace levelgen {

namespace {

using namespace Game;

// At is filled in the order x, z, y (At{x, z, 1} is one metre up), but a Position takes x, y, z.
// Going through the field names keeps height and distance from swapping.
Game::Position P(At at) { return {at.x, at.y, at.z}; }

// The kind's own type value, from its row (Rulo_10.., Jumper..).
int VariantOf(LevelObjectTypes kind) { return FindRoadKind(kind)->variant; }

// The type decides which numbers survive: fire rate and fire range keep value and multiplier,
// stairs keep only the value, and the rest get 0 for both. A stairs spec with value 20 and
// multiplier 2 gives Value 20, MultiplierValue 0.
GateData MakeGateData(const GateSpec& spec, At at) {
    GateData d;
    d.GateType = spec.type;
    const bool valueGate = spec.type == GateType::Fire_Rate || spec.type == GateType::Fire_Range;
    d.Value = (valueGate || spec.type == GateType::Stairs) ? spec.value : 0.f;
    d.MultiplierValue = valueGate ? spec.multiplier : 0;
    d.Lock = spec.lock != GateLockTypes::None;
    d.LockType = spec.lock;
    // A count without a lock is dropped, so a spec with lock None and lockCount 3 is written as 0.
    d.LockCount = d.Lock ? spec.lockCount : 0;
    d.MoveablePosition = P(at);
    d.GateModelPosition = P(at);
    // Zero means the gate stands still, so x = 0 cannot be asked for as a swing target. The
    // generator swings a gate from 1.25 to -1.25.
    if (spec.swingToX != 0) {
        d.MoveableActiveness = true;
        d.MoveableVariables = MoveableVariables{MoveableType::LoopX, {spec.swingToX, 0, 0}, 0, 0}; // x only
    }
    return d;
}

} // namespace

// The fire-rate row only serves to name the gate family; the type's number then picks the row
// within it. A gate type with no row there yields None.
LevelObjectTypes GateKind(Game::GateType type) {
    const RoadKind* row = FindFamilyRow(*FindRoadKind(LevelObjectTypes::Gate_FireRate), int(type));
    return row ? row->kind : LevelObjectTypes::None;
}

SaveableLevelObjectPtr Gate(const GateSpec& spec, At at) {
    auto r = Record<GateSL>(GateKind(spec.type), at);
    // The position is stored in the record and again inside Data, so moving a finished gate means
    // changing both.
    r->Data = MakeGateData(spec, at);
    return r;
}

// An empty list is valid: the generator's swinging gate is pushed into the group afterwards,
// through a cast that relies on this record being a GatesSL.
SaveableLevelObjectPtr Gates(At at, std::vector<SaveableLevelObjectPtr> gates) {
    auto r = Record<GatesSL>(LevelObjectTypes::Gates, at);
    r->SaveableLevelObjects = std::move(gates);
    return r;
}

SaveableLevelObjectPtr StairsGate(float value, At at, std::vector<SaveableLevelObjectPtr> onStairs) {
    auto r = Record<GateStairSL>(LevelObjectTypes::Gate_Stairs, at);
    // The braces fill GateSpec by position, type first and then value, so reordering its fields
    // would break this line.
    r->Data = MakeGateData({GateType::Stairs, value}, at);
    r->SaveableLevelObjects = std::move(onStairs);
    return r;
}

SaveableLevelObjectPtr Cylinder(LevelObjectTypes kind, int health, int bulletPower, At at) {
    auto r = Record<CollectableCylinderSL>(kind, at);
    r->Health = float(health);
    r->BulletPower = bulletPower;
    r->StaticBullet = false;
    // VariantOf dereferences the row it finds, so kind must have one.
    r->CollectableType = VariantOf(kind);
    r->ParentVariables = Placement(at); // the loader places the cylinder's holder from these
    return r;
}

SaveableLevelObjectPtr Capacity(float health, At at) {
    auto r = Record<CollectableCapacitySL>(LevelObjectTypes::Collectable_Capacity, at);
    r->Healt = health;
    return r;
}

SaveableLevelObjectPtr Fracture(float health, int pieces, float evolvePerCube, At at) {
    auto r = Record<CollectableFractureSL>(LevelObjectTypes::Collectable_Fracture, at);
    r->Health = health;
    r->FractureCount = pieces;
    r->EvolveValPerCube = evolvePerCube;
    r->MaterialIndex = 0;
    r->ParentTransform = Placement(at);
    return r;
}

SaveableLevelObjectPtr Bullet(float power, At at) {
    auto r = Record<CollectableBulletSL>(LevelObjectTypes::Collectable_Bullet, at);
    r->PowerValue = power;
    return r;
}

SaveableLevelObjectPtr Money(float amount, At at) {
    auto r = Record<MoneySL>(LevelObjectTypes::MoneyDollar, at);
    r->RewardedMoney = amount;
    r->IsCollectable = true;
    return r;
}

SaveableLevelObjectPtr MiniGames(At at, const std::vector<At>& stations) {
    auto r = Record<MiniGameManagerSL>(LevelObjectTypes::MiniGameManager, at);
    // Taken from the list so that count and transforms agree: stations at 186 and 192 give 2.
    r->Count = int(stations.size());
    for (At s : stations) r->MGTransformVariables.push_back(Placement(s));
    return r;
}

SaveableLevelObjectPtr Barrel(int health, int damage, At at) {
    auto r = Record<ExplosiveBarrelSL>(LevelObjectTypes::Barrel, at);
    r->Health = health;
    r->Damage = damage;
    return r;
}

// The two powers are stored as given, so the caller keeps powerMin at or below powerMax.
SaveableLevelObjectPtr AmmoBox(float powerMin, float powerMax, int totalHit, int explodeAfter, int dropEvery, At at) {
    auto r = Record<AmmoBoxSL>(LevelObjectTypes::AmmoBox, at);
    r->PowerRandomRangeX = powerMin;
    r->PowerRandomRangeY = powerMax;
    r->TotalHit = totalHit;
    r->ExplodeCountThreshold = explodeAfter;
    r->AmmoDropFrequence = dropEvery;
    return r;
}

SaveableLevelObjectPtr Thief(int totalHit, int dropEvery, float endX, float endDz, float speed, float distance, At at) {
    auto r = Record<ThiefSL>(LevelObjectTypes::Thief, at);
    r->TotalHit = totalHit;
    r->MoneyDropFrequence = dropEvery;
    // endDz is not added to at.z; the generator passes about 10 to 16 wherever the thief starts.
    r->MoveEndPosition = {endX, 0, endDz};
    r->MoveSpeed = speed;
    r->MoveDistance = distance;
    return r;
}

SaveableLevelObjectPtr Gunman(int totalHit, At at) {
    auto r = Record<EnemyGunmanSL>(LevelObjectTypes::EnemyGun, at);
    r->TotalHit = totalHit;
    r->ShowHealtAsText = true;
    return r;
}

SaveableLevelObjectPtr Turret(LevelObjectTypes kind, At at) { return Record<MultiplyBulletSL>(kind, at); }

// The percentage is a share of the level's full block, not a number of hits.
SaveableLevelObjectPtr ShootBlock(int percentage, At at) {
    auto r = Record<ShootBlockSL>(LevelObjectTypes::ShootBlock, at);
    r->TotalOnLevelPercentage = percentage;
    return r;
}

SaveableLevelObjectPtr GameBox(float health, float money, At at) {
    auto r = Record<CollectableGameBoxSL>(LevelObjectTypes::CollectableGameBox, at);
    r->Health = health;
    r->Money = money;
    return r;
}

SaveableLevelObjectPtr Obstacle(LevelObjectTypes kind, int health, At at, bool moves, float moveToX, float speed) {
    auto r = Record<ObstacleSL>(kind, at);
    r->Health = health;
    r->CanMove = moves;
    // A still obstacle ignores moveToX and speed. A moving one keeps its own z, so from (1.25, 60)
    // with moveToX -0.5 it ends at (-0.5, 60).
    if (moves) {
        r->MoveableEndPosition = {moveToX, 0, at.z};
        r->MoveableSpeed = speed;
    }
    return r;
}

SaveableLevelObjectPtr Slower(At at, float width) {
    // The record itself stays at the origin because the holder carries the road position. A width
    // of 3 gives scale 1, and 1.5 gives 0.5.
    auto r = Record<SlowerSL>(LevelObjectTypes::Obstacle_Slower, At{});
    // The envelope places the band inside its holder; the holder stands on the road.
    r->TransformVariables.Scale = {width / 3.f, 1, 1};
    r->ParentVariables = Placement(at);
    return r;
}

SaveableLevelObjectPtr MovingMace(float activation, float speed, int health, float moveToX, At at) {
    auto r = Record<MovingObstacleMaceSL>(LevelObjectTypes::Obstacle_MovingMace, at);
    // Activation and speed each go into two fields, here and in the Moveable ones below; change
    // them together.
    r->Distance = activation;
    r->Speed = speed;
    r->Health = health;
    r->CanMove = true;
    r->MoveableEndPosition = {moveToX, 0, 0};
    r->MoveableSpeed = speed;
    r->MoveableDistance = activation;
    return r;
}

// Each kind has its own record type. Any kind other than RotatingPlatform is written as the
// centred one.
SaveableLevelObjectPtr Platform(LevelObjectTypes kind, At at, std::vector<SaveableLevelObjectPtr> onAnchors) {
    if (kind == LevelObjectTypes::RotatingPlatform) {
        auto r = Record<RotatingPlatformSL>(kind, at);
        r->SaveableLevelObjects = std::move(onAnchors);
        return r;
    }
    auto r = Record<CenteredRotatingPlatformSL>(LevelObjectTypes::CenteredRotatingPlatform, at);
    r->SaveableLevelObjects = std::move(onAnchors);
    return r;
}

SaveableLevelObjectPtr Riser(At at, SaveableLevelObjectPtr carried) {
    auto r = Record<RiserPlatformSL>(LevelObjectTypes::RiserPlatform, at);
    // Must come before the move below, which leaves carried null. A riser with nothing on it gets
    // type 0.
    r->PlatformType = carried ? int(carried->Type) : 0;
    r->SaveableLevelObject = std::move(carried);
    return r;
}

SaveableLevelObjectPtr Jumper(LevelObjectTypes kind, float distance, At at) {
    auto r = Record<JumperSL>(kind, at);
    r->JumpDistance = distance;
    r->JumperType = VariantOf(kind);
    return r;
}

SaveableLevelObjectPtr CalendarEnd(At at) { return Record<CalendarLevelEndSL>(LevelObjectTypes::CalendarLevelEnd, at); }

SaveableLevelObjectPtr Boss(int totalHit, At at) {
    auto r = Record<LevelEndBossSL>(LevelObjectTypes::LevelEndBoss, at);
    r->TotalHit = totalHit;
    return r;
}

} // namespace levelgen
