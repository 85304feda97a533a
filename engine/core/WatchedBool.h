#pragma once
// A bool member that reads and is set like one and tells its owner when its value
// changes (a collider's trigger flag, a body's kinematic flag).
#include "engine/core/WatchedValue.h"

namespace engine {

template <class Owner, void (Owner::*Changed)()>
using WatchedBool = WatchedValue<bool, Owner, Changed>;

} // namespace engine
