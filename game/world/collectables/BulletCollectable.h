#pragma once
// A single bullet on the road; its power (inherited from the bullet model) is set
// by the level record.
#include "game/player/gun/Bullet.h"

namespace Game {

class BulletCollectable : public Bullet {
public:
    bool IsCollected() const { return _isCollected; }
    bool GetIsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }

private:
    float _startScale = 1;
    float _collectOffset = 2;
    float _maxBulletCount = 0; // the power cap, set on the template
    bool _isCollected = false;
    bool _isInteractable = true;
};

} // namespace Game
