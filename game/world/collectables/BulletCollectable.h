#pragma once
// A single bullet on the road; its power is set by the level record.
#include "engine/core/Component.h"

namespace Game {

class BulletCollectable : public engine::Component {
public:
    float PowerValue() const { return _powerValue; }
    void SetPower(float power) { _powerValue = power; }
    bool IsCollected() const { return _isCollected; }
    bool GetIsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }

private:
    float _powerValue = 0;
    float _collectOffset = 2;
    float _maxBulletCount = 0;
    bool _isCollected = false;
    bool _isInteractable = true;
};

} // namespace Game
