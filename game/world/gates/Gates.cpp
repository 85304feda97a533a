#include "game/world/gates/Gates.h"

#include "engine/core/GameObject.h"
#include "game/world/gates/Gate.h"

namespace Game {

void Gates::Start() {
    std::vector<GateCollision*> found = gameObject().GetComponentsInChildren<GateCollision>(false);
    _gatesCollision.clear();
    _eventLinks.Clear();
    for (GateCollision* c : found) {
        _gatesCollision.push_back({engine::Ref<GateCollision>(c)});
        _eventLinks.Add(c, c->Interaction, [this] { OnInteraction(); });
    }
}

void Gates::OnDestroy() {
    _eventLinks.Clear();
    _gatesCollision.clear();
}

void Gates::OnInteraction() {
    for (Member& m : _gatesCollision) {
        GateCollision* c = m.collision.Get();
        Gate* gate = c ? c->gameObject().GetComponent<Gate>() : nullptr;
        if (gate && !gate->GetTriggered()) gate->DisableGate();
    }
}

} // namespace Game
