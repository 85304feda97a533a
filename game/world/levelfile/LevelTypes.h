#pragma once
// Value types of the level file: the record kinds, the placement block and the
// gate settings group. Shared by the records (LevelRecords.h), the reader, the
// writer and the road components whose setters take these groups.
//
//   LevelObjectTypes         record kind, stored as its number (RoadKinds.h, beside its rows)
//   Position/Rotation/Scale  three floats X, Y, Z (distinct types, same shape)
//   TransformVariables       Position (local), Rotation (world Euler, degrees), Scale (local)
//   MoveableVariables        the mover of a gate's parent
//   GateData                 the settings of one gate
//   LevelFileName(n)         "Level_n.json"; LevelResourceName(n) "Levels/JSON/Level_n"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

struct Position {
    float X = 0, Y = 0, Z = 0;
    bool operator==(const Position&) const = default;
};
struct Rotation {
    float X = 0, Y = 0, Z = 0;
    bool operator==(const Rotation&) const = default;
};
struct Scale {
    float X = 0, Y = 0, Z = 0;
    bool operator==(const Scale&) const = default;
};

template <class P>
inline engine::Vector3 ToVector(const P& p) { return {p.X, p.Y, p.Z}; }
template <class P>
inline P FromVector(const engine::Vector3& v) { return P{v.x, v.y, v.z}; }

struct TransformVariables {
    Game::Position Position;
    Game::Rotation Rotation;
    Game::Scale Scale;
    bool operator==(const TransformVariables&) const = default;
};

// Matches the movers' enumeration (the mover component lives in game/world/movers).
enum class MoveableType : int { None = 0, Walk = 1, Loop = 2, LoopX = 3 };
enum class GateLockTypes : int { None = 0, Plank = 1, Brick = 2, Chain = 3 };
enum class GateType : int {
    None = 0,
    Fire_Rate = 1,
    Fire_Range = 2,
    Double_Shoot = 3,
    Triple_Shoot = 4,
    Double_Gun = 5,
    Gold_Gun = 6,
    Stairs = 7,
};

struct MoveableVariables {
    Game::MoveableType MoveableType = Game::MoveableType::None;
    Game::Position EndPosition;
    float Speed = 0;    // always written as 0; the template's speed stays
    float Distance = 0; // always written as 0; the template's distance stays
    bool operator==(const MoveableVariables&) const = default;
};

struct GateData {
    Game::GateType GateType = Game::GateType::None;
    float Value = 0;
    int MultiplierValue = 0;
    bool Lock = false;
    GateLockTypes LockType = GateLockTypes::None;
    int LockCount = 0;
    std::optional<Game::MoveableVariables> MoveableVariables; // null when the mover is off
    Game::Position MoveablePosition;  // world position of the gate's parent
    Game::Position GateModelPosition; // world position of the gate object
    bool MoveableActiveness = false;
    bool operator==(const GateData&) const = default;
};

// "Level_7.json" for 7; the calendar day d is level 1000 + d.
std::string LevelFileName(int levelNumber);
// "Levels/JSON/Level_7" for 7: the text resource the loader reads.
std::string LevelResourceName(int levelNumber);

} // namespace Game
