#include "game/world/boxes/CollectableGameBox.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/IHit.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "kit/components/TriggerListener.h"

namespace Game {

using Game::GlobalVariables;

bool TakeProjectile(engine::Collider& other, const engine::Collider* hitCollider,
                    const std::function<void(float, const engine::Vector3&)>& apply) {
    engine::GameObject& go = other.gameObject();
    if (!go.CompareTag(GlobalVariables::TagShooterObject)) return false;
    IProjectile* p = go.GetComponent<ShooterObject>();
    if (!p) return false;
    const engine::Vector3 at = go.transform().position();
    apply(p->GetPower(), hitCollider ? hitCollider->ClosestPoint(at) : at);
    p->Destroy();
    return true;
}

engine::Sequence PulseScale(engine::Transform& t, const engine::Vector3& startScale, float multiplier, float duration) {
    using engine::Tweens;
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(t, startScale * multiplier, duration / 2).SetEase(engine::Ease::Linear));
    s.Append(Tweens::Scale(t, startScale, duration / 2).SetEase(engine::Ease::Linear));
    return s;
}

void CollectableGameBox::Start() {
    _startScale = transform().localScale();
    if (_levelEndMoney) {
        _levelEndMoney->MoneyValueSet(_money);
        _levelEndMoney->MoneyValueSet(_money, _collectMoneyParticle);
    }
    if (_countText) {
        char text[32];
        FormatCount(_healtPoint, text, sizeof text);
        _countText->SetText(text);
    }
    if (_triggerListener)
        _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider& other) { OnBodyEnter(other); });
}

void CollectableGameBox::OnDestroy() { _eventLinks.Clear(); }

void CollectableGameBox::RemoveObjectValue(float power, const engine::Vector3& point) {
    if (_broken) return;
    _healtPoint = std::clamp(_healtPoint - power, 0.f, std::max(_healtPoint, 0.f));
    if (_hitParticle) _hitParticle->Emit(12, point);
    if (_countText) {
        char text[32];
        FormatCount(_healtPoint, text, sizeof text);
        _countText->SetText(text);
    }
    _scaleTween.Kill();
    _scaleTween = PulseScale(transform(), _startScale, _scaleMultiplier, _duration);
    links.BulletHit(/*vibrate=*/false);
    if (_healtPoint > 0) return;
    _broken = true;
    _scaleTween.Kill();
    if (_explodeCubeParticle) {
        _explodeCubeParticle->transform().SetParent(links.LevelRoot(*this), true);
        _explodeCubeParticle->Emit(24);
    }
    if (_levelEndMoney) _levelEndMoney->LevelEndObjectDestroyed();
    gameObject().SetTag("Untagged");
    if (_countText) _countText->gameObject().SetActive(false);
    DisableScale(gameObject(), 0.15f);
}

// Knocks the player back once; the box stays.
void CollectableGameBox::OnBodyEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(GlobalVariables::TagPlayer)) return;
    links.VibrateLight();
    if (PlayerBase* player = links.Player()) player->ChangeState(PlayerStates::Obstacle);
    links.AddGunYears(-1);
    _eventLinks.Clear();
}

void CollectableGameBoxCollision::Start() {
    if (!_collectableGameBox) _collectableGameBox = gameObject().GetComponent<CollectableGameBox>();
}

void CollectableGameBoxCollision::OnTriggerEnter(engine::Collider& other) {
    CollectableGameBox* box = _collectableGameBox;
    if (!box || box->Broken()) return;
    TakeProjectile(other, gameObject().GetComponent<engine::Collider>(),
                   [box](float power, const engine::Vector3& at) { box->RemoveObjectValue(power, at); });
}

} // namespace Game
