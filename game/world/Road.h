#pragma once
// The fixed road of the game scene, the same for every level: the floor along +Z,
// the player's start at the origin, the finish line and the level end (where the
// reward rows are built). Level records are placed relative to the level root at
// the origin, so level files keep their objects within HalfWidth of x = 0 and
// before FinishLineZ.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Game {

class EnvironmentChanger;

struct RoadLayout {
    static constexpr float HalfWidth = 2.5f;    // the player steers within +-1.85
    static constexpr float StartZ = 0.f;        // the player's start
    static constexpr float FinishLineZ = 200.f; // the run's road ends here
    static constexpr float LevelEndZ = 205.f;   // the reward rows start here
    static constexpr float Length = 340.f;      // floor from -10 to here: rows and reward area fit
};

struct RoadObjects {
    engine::GameObject* road = nullptr;
    engine::GameObject* playerStart = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* levelEnd = nullptr;
    EnvironmentChanger* sky = nullptr; // the level's sky
};

// Builds the road objects and the level-loading bar into the game scene.
RoadObjects BuildRoad(engine::Scene& scene);

} // namespace Game
