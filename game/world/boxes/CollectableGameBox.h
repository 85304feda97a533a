#pragma once
// The money box: releases its money when its hit points are gone.
#include <utility>

#include "engine/core/Component.h"

namespace Game {

class CollectableGameBox : public engine::Component {
public:
    void SetData(float health, float money) {
        _healtPoint = health;
        _money = money;
    }
    std::pair<float, float> GetData() const { return {_healtPoint, _money}; }

private:
    float _healtPoint = 0;
    float _scaleMultiplier = 1.05f;
    float _duration = 0.2f;
    float _money = 5;
};

} // namespace Game
