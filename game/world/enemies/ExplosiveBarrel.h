#pragma once
// A barrel that blows up when its hit points are gone, damaging what stands near.
#include <utility>

#include "engine/core/Component.h"

namespace Game {

class ExplosiveBarrel : public engine::Component {
public:
    void SetData(int hp, int damage) {
        _totalHP = hp;
        _damage = damage;
    }
    std::pair<int, int> GetData() const { return {_totalHP, _damage}; }

private:
    int _totalHP = 0;
    int _currentHP = 0;
    int _damage = 0;
};

} // namespace Game
