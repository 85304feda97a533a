#include "game/world/platforms/Jumper.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerBase.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void Jumper::Start() {
    if (!_triggerListener) return;
    _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerEnterSignal,
                    [this](Trellan::TriggerListener&, engine::Collider&) { Jump(); });
}

void Jumper::OnDestroy() { _eventLinks.Clear(); }

void Jumper::Jump() {
    PlayerBase* player = links.Player();
    if (!player || player->IsJumping()) return;
    const engine::Vector3 pad = transform().position();
    player->JumpTo({pad.x, 0, pad.z + _jumpDistance});
    if (_animator) _animator->SetTrigger("Jump");
}

} // namespace Game
