#pragma once
// What the gun reads from features that live elsewhere: upgrade buttons, the gun's
// era, and the equipped charm. Each is an interface the
// owning feature implements; with none bound the gun uses the defaults noted here.
#include <functional>

namespace engine {
class Transform;
}

namespace Game {

enum class UpgradeType : int { None = 0, Evolve = 1, FireRate = 2, Power = 3, Range = 4, Income = 5, Capacity = 6 };
inline constexpr UpgradeType kUpgradeTypes[] = {UpgradeType::None,  UpgradeType::Evolve, UpgradeType::FireRate,
                                                UpgradeType::Power, UpgradeType::Range,  UpgradeType::Income,
                                                UpgradeType::Capacity};

// One bought upgrade: its current value, and actions run each time it is bought.
class IUpgradeButton {
public:
    virtual ~IUpgradeButton() = default;
    virtual float Value() const = 0;
    virtual void AddUpgradedListener(std::function<void()> action) = 0;
};

// The upgrade row. No manager bound: no buttons.
class IUpgradeManager {
public:
    virtual ~IUpgradeManager() = default;
    virtual IUpgradeButton* TryGetButton(UpgradeType type) = 0;
};

// The gun's era index for the current year. None bound: era 0.
class IGunLevelSource {
public:
    virtual ~IGunLevelSource() = default;
    virtual int GetGunLevel() const = 0;
};

// Where the road's breakable pieces fly to: the evolve bar's needle. None bound:
// the pieces shrink away where they are.
class IEvolveNeedle {
public:
    virtual ~IEvolveNeedle() = default;
    virtual engine::Transform* GetNeedle() = 0;
};

// The charm values the shooter reads.
struct CharmData {
    int FireRate = 0;
    int FireRange = 0;
};

// The equipped charm, null when none is. None bound: no charm.
class IEquippedCharmSource {
public:
    virtual ~IEquippedCharmSource() = default;
    virtual const CharmData* GetEquipped() const = 0;
};

} // namespace Game
