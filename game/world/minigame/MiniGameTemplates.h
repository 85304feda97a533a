#pragma once
// Templates of the mini game: the capacity pickup, the manager and its station.
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

engine::GameObject* BuildCapacity(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMiniGameManager(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMiniGame(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);

} // namespace Game
