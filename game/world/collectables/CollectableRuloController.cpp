#include "game/world/collectables/CollectableRuloController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace Game {

void CollectableRuloController::Start() {
    CollectableAnimated::Start();
    for (CollectableRuloBullet* b : _ruloBullets)
        if (b) b->links = links;
    if (_staticBullets) {
        const BulletMaterials* m = MaterialsForPower(_materials, _bulletPower);
        for (CollectableRuloBullet* b : _ruloBullets)
            if (b) b->SetPower(_bulletPower, m ? *m : BulletMaterials{});
    }
    if (_animator && !_eventListener) {
        _listened.Reset(_animator);
        _eventListener = _animator->AddEventListener(kActivateEvent, [this](const engine::AnimationEvent&) {
            EventActivateBullet();
        });
    }
}

void CollectableRuloController::OnDestroy() {
    if (engine::Animator* a = _listened.Get(); a && _eventListener) a->RemoveEventListener(_eventListener);
    _eventListener = 0;
}

void CollectableRuloController::EventActivateBullet() {
    // A clip with more events than bullets releases nothing for the extra ones.
    if (_activateIndex < 0 || size_t(_activateIndex) >= _ruloBullets.size()) return;
    if (CollectableRuloBullet* b = _ruloBullets[size_t(_activateIndex)]) {
        b->Activate();
        if (b->BulletTMPObj()) b->BulletTMPObj()->SetActive(true);
    }
    ++_activateIndex;
}

} // namespace Game
