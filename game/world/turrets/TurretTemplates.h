#pragma once
// The three splitting turrets' template.
#include "game/world/levelfile/RoadKinds.h"

namespace Game {
// The turret of the row's MultiplyBulletGunTypes: its head, barrels and exits.
engine::GameObject* BuildTurret(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
} // namespace Game
