#pragma once
// A band that slows the player down while on it.
#include "engine/core/Component.h"

namespace Game {

class Slower : public engine::Component {};

} // namespace Game
