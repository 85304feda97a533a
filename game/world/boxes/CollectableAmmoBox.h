#pragma once
// The ammo box: opens after its first hit and throws bullets with powers in a range.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Game {

struct CollectableAmmoBoxData {
    float rangeX = 0;
    float rangeY = 0;
    int totalHit = 0;
    int explodeThresh = 0;
    int dropFrequence = 0;
};

class CollectableAmmoBox : public engine::Component {
public:
    void SetData(float rangeX, float rangeY, int totalHit, int explodeThresh, int dropFrequence) {
        _powerRandomRange = {rangeX, rangeY};
        _totalHit = totalHit;
        _explodeCountThreshold = explodeThresh;
        _ammoDropFrequence = dropFrequence;
    }
    CollectableAmmoBoxData GetData() const {
        return {_powerRandomRange.x, _powerRandomRange.y, _totalHit, _explodeCountThreshold, _ammoDropFrequence};
    }

private:
    int _currentHit = 0;
    engine::Vector2 _powerRandomRange{0}; // x lowest, y highest thrown power
    int _totalHit = 0;
    int _explodeCountThreshold = 0;
    int _ammoDropFrequence = 0;
    bool _firstHit = false;
    bool _boxOpened = false;
    bool _destroyed = false;
    int _remaining = 0;
};

} // namespace Game
