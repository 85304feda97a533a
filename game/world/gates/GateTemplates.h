#pragma once
// The gate templates (value, switch and stairs gates, their lock sets) and the
// table registration.
#include <memory>

#include "engine/core/Prefab.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

class LevelLoaderPrefabSettings;

// Every gate kind of the level files.
void RegisterGateTemplates(LevelLoaderPrefabSettings& table);
// The lock set of a kind: the pieces that hang on a locked gate.
std::shared_ptr<const engine::Prefab> GateLockSetTemplate(GateLockTypes type);
// The title a gate of this kind shows.
const char* GateTitle(GateType type);

} // namespace Game
