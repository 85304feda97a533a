/*
 * Holds a box's reward, drops it when the box breaks and pays it out when the player touches it.
 * The owner sets the value first, then LevelEndObjectDestroyed frees the money and turns its
 * trigger on, which makes collecting possible. Payment waits for the end of the shrink tween.
 */
#include "game/world/boxes/LevelEndMoney.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/Signals.h"

namespace Game {

void LevelEndMoney::Start() { _rigidbody = gameObject().GetComponent<engine::Rigidbody>(); }

// The first value wins: later calls to this overload are ignored. The overload with a particle has
// no such lock and replaces the value.
void LevelEndMoney::MoneyValueSet(float value) {
    if (_levelEndRewarded) return;
    _levelEndRewarded = true;
    _rewardedMoney = value;
}

void LevelEndMoney::MoneyValueSet(float value, engine::ParticleBurst* particle) {
    _rewardedMoney = value;
    _moneyParticle = particle;
    if (particle) {
        particle->transform().SetParent(&transform(), false);
        particle->transform().SetLocalPosition(engine::Vector3(0));
    }
}

void LevelEndMoney::LevelEndObjectDestroyed() {
    using engine::Tweens;
    // Detached first, because the box is about to shrink and be disabled with its children.
    transform().SetParent(links.LevelRoot(*this), true);
    if (_collider) _collider->SetEnabled(true);
    _moveTween = Tweens::MoveY(transform(), kDropHeight, kDropTime).SetEase(engine::Ease::OutBounce);
}

void LevelEndMoney::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(Game::GlobalVariables::TagPlayer)) return;
    // Touched again while it shrinks away: already paid for.
    if (_isCollected) return;
    Collect();
}

void LevelEndMoney::Collect() {
    using engine::Tweens;
    // Set at the touch, not at the payment, so touches during the shrink can't pay again.
    _isCollected = true;
    links.VibrateLight();
    if (_moneyParticle) {
        _moneyParticle->transform().SetParent(links.LevelRoot(*this), true);
        _moneyParticle->Emit(16);
    }
    // Stops a fall still in progress, so money caught in mid-air shrinks where it was touched.
    _moveTween.Kill();
    _scaleTween = Tweens::Scale(transform(), 0.f, kCollectTime).SetEase(engine::Ease::Linear).OnComplete([this] {
        if (links.currencyManager) links.currencyManager->Add(Trellan::CurrencyType::Money, _rewardedMoney);
        // The signal carries whole units: a reward of 5.75 is announced as 5, while the currency
        // manager is passed the unrounded value.
        if (links.signalBus) links.signalBus->Fire(Trellan::MoneyCollectedSignal{int(_rewardedMoney)});
        DisableScale(gameObject(), kCollectTime);
    });
}

} // namespace Game
