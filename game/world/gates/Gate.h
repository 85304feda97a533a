#pragma once
// A gate across the road. Its parent object carries its Moveable. The level record
// configures it through SetData; hits, locks and effects come with the gates' work.
#include "engine/core/Component.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

class Moveable;

class Gate : public engine::Component {
public:
    // Type always; value for fire rate, range and stairs; multiplier for rate and
    // range; lock settings only when data.Lock; mover and gate position only when
    // data.MoveableActiveness (data.MoveableVariables must then be present).
    void SetData(const GateData& data);

    Game::GateType GateType() const { return _gateType; }
    float Value() const { return _value; }
    int MultiplierValue() const { return _multiplierValue; }
    Game::GateLockTypes LockType() const { return _lockType; }
    int LockCount() const { return _lockCount; }
    bool GetInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }

    // Template setup.
    void SetGateType(Game::GateType type) { _gateType = type; }
    void SetValue(float value) { _value = value; }
    void SetMultiplierValue(int value) { _multiplierValue = value; }
    void SetLock(bool locked, Game::GateLockTypes type, int count) {
        Lock = locked;
        _lockType = type;
        _lockCount = count;
    }

    // The mover on the gate's parent object, or null.
    Moveable* ParentMoveable() const;

    bool Lock = false;

private:
    Game::GateType _gateType = Game::GateType::None;
    float _value = 0;
    int _multiplierValue = 1;
    float _duration = 0.2f;
    Game::GateLockTypes _lockType = Game::GateLockTypes::None;
    int _lockCount = 0;
    bool _isInteractable = true;
};

} // namespace Game
