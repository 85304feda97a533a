#pragma once
// The level end of the game scene: its row template (three reward blocks and the
// "X" label), the best-row trophy and the pet reward area.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Game {

class LevelEnd;

// Puts the level end on `levelEndObject` (the road's level-end point). The rows are
// built on each OnLevelCreatedSignal once the component is bound (Construct or Bind).
LevelEnd* BuildLevelEnd(engine::Scene& scene, engine::GameObject& levelEndObject);

} // namespace Game
