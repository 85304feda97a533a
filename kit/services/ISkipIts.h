#pragma once
// What the ad facade needs of the player's skip-its: whether one can pay for a
// rewarded request, and spending it. The meta layer's skip-it manager is bound to it.
namespace Trellan {

class ISkipIts {
public:
    virtual ~ISkipIts() = default;
    virtual bool Has(int amount) = 0;
    virtual void Spend(int amount) = 0;
};

} // namespace Trellan
