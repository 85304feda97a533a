#pragma once
// The object templates of the road's pickups and boxes.
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

// A cylinder of the row's CollectableRuloTypes (10, 20 or 50).
engine::GameObject* BuildCylinder(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
// The breakable object in its globe.
engine::GameObject* BuildFracture(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildRoadBullet(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildAmmoBox(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildMoneyBox(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);

} // namespace Game
