#pragma once
// Templates of the road kinds whose parts are plain bodies: the gate group,
// obstacles and platforms and the calendar end. The enemy, mini-game, gate,
// pickup, box, turret and money families keep theirs beside their components.
// Each takes its row (RoadKinds.h).
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

engine::GameObject* BuildGates(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildObstacle(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildSlower(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildCenteredRotatingPlatform(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildRiserPlatform(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildJumper(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildRotatingPlatform(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMovingMace(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildCalendarLevelEnd(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);

} // namespace Game
