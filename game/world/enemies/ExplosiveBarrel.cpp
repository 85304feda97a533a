#include "game/world/enemies/ExplosiveBarrel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/player/CameraManager.h"
#include "game/world/platforms/RiserPlatform.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void ExplosiveBarrel::Start() {
    _currentHP = _totalHP;
    ShowWhole(_healtTMP, _currentHP);
    if (!_triggerListener) return;
    _hitList.reserve(8);
    _eventLinks.Add(
        _triggerListener, _triggerListener->OnTriggerEnterSignal,
        [this](Trellan::TriggerListener&, engine::Collider& other) { _hitList.emplace_back(&other.gameObject()); });
    _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerExitSignal,
                    [this](Trellan::TriggerListener&, engine::Collider& other) {
                        engine::GameObject* go = &other.gameObject();
                        auto it = std::find_if(_hitList.begin(), _hitList.end(),
                                               [go](const auto& r) { return r.Get() == go; });
                        if (it != _hitList.end()) _hitList.erase(it);
                    });
}

void ExplosiveBarrel::OnDestroy() { StopListening(); }

void ExplosiveBarrel::StopListening() { _eventLinks.Clear(); }

void ExplosiveBarrel::Hit(float power, engine::Vector3 pos) {
    if (_currentHP < 1) return;
    PlayBurstAt(_hitParticle, pos);
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, _totalHP);
    ShowWhole(_healtTMP, _currentHP);
    if (_currentHP < 1) Explode();
}

void ExplosiveBarrel::Explode() {
    if (_exploded) return;
    _exploded = true;
    if (_explosionParticle) {
        _explosionParticle->transform().SetParent(transform().parent(), true);
        _explosionParticle->Emit(40);
    }
    if (links.cameraManager) links.cameraManager->SetShake(1.f, 0.5f, 0.5f);
    // A chained barrel goes off inside this loop. Exits only arrive on the physics
    // step, so the list holds still while it runs.
    for (size_t i = 0; i < _hitList.size(); ++i) {
        engine::GameObject* go = _hitList[i].Get();
        if (!go || go == &gameObject()) continue;
        // The riser platform has a kill routine of its own for blasts.
        if (auto* riser = go->GetComponent<RiserPlatform>()) {
            riser->Kill(float(_damage), go->transform().position());
            continue;
        }
        IHit* target = go->GetComponent<IHit>();
        if (!target) continue;
        // What a shot would fly through (a cylinder still on its riser) the blast spares too.
        if (auto* shot = dynamic_cast<IProjectileTarget*>(target); shot && !shot->CanTakeHit()) continue;
        target->Hit(float(_damage), go->transform().position());
    }
    StopListening();
    DisableScale(gameObject(), kShrinkTime);
}

} // namespace Game
