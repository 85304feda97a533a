#pragma once
// The road dollar's template and the table registration.
#include <memory>

#include "engine/core/Prefab.h"

namespace Game {
class LevelLoaderPrefabSettings;
void RegisterMoneyTemplates(LevelLoaderPrefabSettings& table);
// The dollar alone, for droppers that make their own money.
std::shared_ptr<const engine::Prefab> MoneyDollarTemplate();
} // namespace Game
