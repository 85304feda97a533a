#pragma once
// Record makers for the level-authoring tool: each returns a record of the game's
// own classes with its envelope filled (kind, placement at x/z on the road, unit
// scale), so the file is written by the same writer the game's authoring scene
// uses. Positions are in the level root's space, which is the road's: x across
// (within RoadLayout::HalfWidth), z along, y up.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/RoadKinds.h"

namespace levelgen {

using Game::LevelObjectTypes;
using Game::SaveableLevelObjectPtr;

struct At {
    float x = 0, z = 0, y = 0;
};

struct GateSpec {
    Game::GateType type = Game::GateType::Fire_Rate;
    float value = 0;
    int multiplier = 1;
    Game::GateLockTypes lock = Game::GateLockTypes::None; // None: unlocked
    int lockCount = 0;
    float swingToX = 0; // a LoopX mover swinging the gate to this x; 0: the gate stands still
};

// At `at`, unrotated, unit scale.
inline Game::TransformVariables Placement(At at) { return {{at.x, at.y, at.z}, {}, {1, 1, 1}}; }

// A record of `kind` from its row, of class R, with its envelope filled; the
// makers below and any section of a kind without one start here.
template <class R>
std::unique_ptr<R> Record(LevelObjectTypes kind, At at) {
    const Game::RoadKind* row = Game::FindRoadKind(kind);
    std::unique_ptr<Game::SaveableLevelObject> made = row && row->record ? row->record() : nullptr;
    auto* typed = dynamic_cast<R*>(made.get());
    if (!typed) throw std::logic_error("levelgen: kind " + std::to_string(int(kind)) + " has no record of that class");
    made.release();
    std::unique_ptr<R> r(typed);
    r->Type = kind;
    r->TransformVariables = Placement(at);
    return r;
}

// The record kind of a gate type (Fire_Rate -> Gate_FireRate ...).
LevelObjectTypes GateKind(Game::GateType type);

SaveableLevelObjectPtr Gate(const GateSpec& spec, At at);
// A group of gates of which the player passes one.
SaveableLevelObjectPtr Gates(At at, std::vector<SaveableLevelObjectPtr> gates);
// A stairs gate at `at`; `onStairs` stand on its steps (positions local to the stairs).
SaveableLevelObjectPtr StairsGate(float value, At at, std::vector<SaveableLevelObjectPtr> onStairs);

// 10, 20 or 50 by kind.
SaveableLevelObjectPtr Cylinder(LevelObjectTypes kind, int health, int bulletPower, At at);
SaveableLevelObjectPtr Capacity(float health, At at);
SaveableLevelObjectPtr Fracture(float health, int pieces, float evolvePerCube, At at);
SaveableLevelObjectPtr Bullet(float power, At at);
SaveableLevelObjectPtr Money(float amount, At at);
SaveableLevelObjectPtr MiniGames(At at, const std::vector<At>& stations);
SaveableLevelObjectPtr Barrel(int health, int damage, At at);
SaveableLevelObjectPtr AmmoBox(float powerMin, float powerMax, int totalHit, int explodeAfter, int dropEvery, At at);
// Runs to endX, endDz further on, once the player is `distance` away.
SaveableLevelObjectPtr Thief(int totalHit, int dropEvery, float endX, float endDz, float speed, float distance, At at);
SaveableLevelObjectPtr Gunman(int totalHit, At at);
// 21, 22 or 23.
SaveableLevelObjectPtr Turret(LevelObjectTypes kind, At at);
SaveableLevelObjectPtr ShootBlock(int percentage, At at);
SaveableLevelObjectPtr GameBox(float health, float money, At at);
// Any obstacle kind 26..32, 34..36; a moving one swings to moveToX at `speed`.
SaveableLevelObjectPtr Obstacle(LevelObjectTypes kind, int health, At at, bool moves = false, float moveToX = 0,
                                float speed = 0);
SaveableLevelObjectPtr Slower(At at, float width);
SaveableLevelObjectPtr MovingMace(float activation, float speed, int health, float moveToX, At at);
// 37 or 42, with records on its anchors (positions local to each anchor).
SaveableLevelObjectPtr Platform(LevelObjectTypes kind, At at, std::vector<SaveableLevelObjectPtr> onAnchors);
SaveableLevelObjectPtr Riser(At at, SaveableLevelObjectPtr carried);
// 39, 40 or 41.
SaveableLevelObjectPtr Jumper(LevelObjectTypes kind, float distance, At at);
SaveableLevelObjectPtr CalendarEnd(At at);
SaveableLevelObjectPtr Boss(int totalHit, At at);

} // namespace levelgen
