#pragma once
// Where each component type's updates run in a frame, as one table.
#include "engine/core/Runtime.h"

namespace Trellan {

// Sets the game's update order on the runtime; the app does it before any scene loads.
void ApplyUpdateOrder(engine::Runtime& runtime);

} // namespace Trellan
