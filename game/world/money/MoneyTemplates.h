#pragma once
// The road dollar's template.
#include <memory>

#include "engine/core/Prefab.h"
#include "game/world/levelfile/RoadKinds.h"

namespace Game {
engine::GameObject* BuildMoneyDollar(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
// The dollar alone, for droppers that make their own money.
std::shared_ptr<const engine::Prefab> MoneyDollarTemplate();
} // namespace Game
