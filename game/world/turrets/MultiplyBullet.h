#pragma once
// A turret that splits an incoming projectile over its exit points; the kind only
// differs by the template's exits.
#include "engine/core/Component.h"

namespace Game {

enum class MultiplyBulletGunTypes : int { None = 0, Double = 1, MultiGear = 2, Double_Cross = 3 };

class MultiplyBullet : public engine::Component {
public:
    MultiplyBulletGunTypes MultiplyType() const { return _type; }
    void SetMultiplyType(MultiplyBulletGunTypes type) { _type = type; }

private:
    MultiplyBulletGunTypes _type = MultiplyBulletGunTypes::None;
};

} // namespace Game
