#pragma once
// Templates of the mini game: the capacity pickup, the manager and its station.
#include <memory>

#include "engine/core/Prefab.h"
#include "game/world/levelfile/RoadKinds.h"

namespace engine::ui {
class RectTransform;
}

namespace Game {

class ProgressBar;

engine::GameObject* BuildCapacity(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMiniGameManager(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMiniGame(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);

// Kept ready, placed by no level record: the gate station (three columns a row of
// fill blocks opens from the left), the plain pickup, and the levelled bar.
std::shared_ptr<const engine::Prefab> MiniGameGateTemplate();
std::shared_ptr<const engine::Prefab> MiniGameCollectableTemplate();
ProgressBar* BuildProgressBar(engine::ui::RectTransform* parent);

} // namespace Game
