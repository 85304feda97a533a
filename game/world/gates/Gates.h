#pragma once
// A group of gates of which the player passes one (the others are disabled then).
#include "engine/core/Component.h"

namespace Game {

class Gates : public engine::Component {
public:
    bool Interacted() const { return _interacted; }

private:
    bool _interacted = false;
};

} // namespace Game
