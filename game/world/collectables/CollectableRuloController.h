#pragma once
// A bullet cylinder. Its size only picks the record kind; the bullets inside are
// the template's.
#include "game/world/collectables/CollectableAnimated.h"

namespace Game {

enum class CollectableRuloTypes : int { None = 0, Rulo_10 = 1, Rulo_20 = 2, Rulo_50 = 3 };

struct CollectableRuloDatas {
    int bulletPower = 0;
    bool staticBullets = false;
    float healt = 0;
    CollectableRuloTypes type = CollectableRuloTypes::None;
};

class CollectableRuloController : public CollectableAnimated {
public:
    void SetDatas(int bulletPower, bool staticBullets, float healt, CollectableRuloTypes type) {
        _bulletPower = bulletPower;
        _staticBullets = staticBullets;
        _healt = healt;
        _type = type;
    }
    CollectableRuloDatas GetDatas() const { return {_bulletPower, _staticBullets, _healt, _type}; }
    CollectableRuloTypes Type() const { return _type; }
    bool GetIsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }

private:
    CollectableRuloTypes _type = CollectableRuloTypes::None;
    bool _staticBullets = false;
    int _bulletPower = 0;
    bool _isInteractable = true;
};

} // namespace Game
