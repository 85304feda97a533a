#pragma once
// The gate templates (value, switch and stairs gates, their lock sets).
#include <memory>

#include "engine/core/Prefab.h"
#include "game/world/levelfile/LevelTypes.h"
#include "game/world/levelfile/RoadKinds.h"

namespace Game {

// A value or switch gate of the row's GateType on its mover.
engine::GameObject* BuildGate(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
// The stairs gate: the gate, its steps, the way and the holder of what stands on it.
engine::GameObject* BuildStairsGate(engine::Scene& s, engine::Transform* parent, const RoadKind& kind);
// The lock set of a kind: the pieces that hang on a locked gate.
std::shared_ptr<const engine::Prefab> GateLockSetTemplate(GateLockTypes type);
// The title a gate of this kind shows.
const char* GateTitle(GateType type);

} // namespace Game
