#include "game/world/gates/Gate.h"

#include "engine/core/GameObject.h"
#include "game/world/movers/Moveable.h"

namespace Game {

Moveable* Gate::ParentMoveable() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Moveable>() : nullptr;
}

void Gate::SetData(const GateData& data) {
    _gateType = data.GateType;
    const bool valueGate = _gateType == Game::GateType::Fire_Rate || _gateType == Game::GateType::Fire_Range;
    if (valueGate || _gateType == Game::GateType::Stairs) _value = data.Value;
    if (valueGate) _multiplierValue = data.MultiplierValue;
    if (data.Lock) {
        Lock = true;
        _lockType = data.LockType;
        _lockCount = data.LockCount;
    }
    if (data.MoveableActiveness && data.MoveableVariables) {
        transform().SetPosition(ToVector(data.GateModelPosition));
        if (Moveable* mover = ParentMoveable()) {
            mover->SetEnabled(true);
            mover->SetMoveableType(data.MoveableVariables->MoveableType);
            mover->SetEndPosition(ToVector(data.MoveableVariables->EndPosition));
        }
    }
}

} // namespace Game
