#pragma once
// The dollar pickup of the road and of enemy drops.
#include <utility>

#include "engine/core/Component.h"

namespace Game {

class Money : public engine::Component {
public:
    void SetData(float money, bool isCollectable) {
        _rewardedMoney = money;
        IsCollectable = isCollectable;
    }
    std::pair<float, bool> GetData() const { return {_rewardedMoney, IsCollectable}; }

    bool IsCollectable = true;

private:
    float _rewardedMoney = 0;
};

} // namespace Game
