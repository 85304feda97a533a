#pragma once
// The stairs of a stairs gate. The pickups standing on the way are created under
// the collectable holder.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/world/gates/Gate.h"

namespace Game {


class StairsController : public engine::Component {
public:
    // The holder object's transform, or the stairs' own when the template set none.
    engine::Transform& CollectableHolderTransform() const {
        engine::GameObject* holder = _collectableHolder.Get();
        return holder ? holder->transform() : transform();
    }
    void SetCollectableHolder(engine::GameObject* holder) { _collectableHolder.Reset(holder); }
    void SetGate(Gate* gate) { _gate.Reset(gate); }
    Gate* gate() const { return _gate.Get(); }

private:
    engine::Ref<Gate> _gate;
    engine::Ref<engine::GameObject> _collectableHolder;
    float _threshold = 0;
    float _progress = 0;
    int _currentStep = -1;
    bool _interacted = false;
};

} // namespace Game
