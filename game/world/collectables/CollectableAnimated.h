#pragma once
// Base of the breakable pickups (cylinder, fracture, capacity): full and remaining
// health. Break animation and hits come with the collectables' work.
#include "engine/core/Component.h"

namespace Game {

class CollectableAnimated : public engine::Component {
public:
    float Healt() const { return _healt; }
    void SetHealt(float healt) { _healt = healt; }
    float CurrentHealt() const { return _currentHealt; }

    bool Dead = false;

protected:
    float _healt = 0;
    float _currentHealt = 0;
    float _targetFrame = 0;
    bool _animationStart = false;
    int _activateIndex = 0;
};

} // namespace Game
