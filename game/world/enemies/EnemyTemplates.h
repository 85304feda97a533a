#pragma once
// Templates of the enemies: the gunman built of pieces it sheds, the barrel with its
// blast, the running thief with its bag, the shoot block that sinks, the boss.
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

engine::GameObject* BuildEnemyGunman(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildBarrel(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildThief(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildShootBlock(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
engine::GameObject* BuildLevelEndBoss(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);

} // namespace Game
