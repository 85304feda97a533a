/*
 * Answers two bus signals with particles and tweens: a gate's value change and a change of
 * capacity. Construct has to run first, since it binds the subscriptions that deliver both. Each
 * scene pointer is optional, and a null one skips only its own effect.
 */
#include "game/player/PlayerFeedbacks.h"

#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"

namespace Game {

using engine::Tweens;

void PlayerFeedbacks::Construct(engine::di::SignalBus& signalBus) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _subs.Add<Trellan::GateValueTransferSignal>(this, &PlayerFeedbacks::OnGateValue);
    _subs.Add<Trellan::OnCapacityChangedSignal>(this, &PlayerFeedbacks::OnCapacityChanged);
}

void PlayerFeedbacks::OnDestroy() {
    if (!_signalBus) return;
    _subs.Clear();
}

void PlayerFeedbacks::OnGateValue(const Trellan::GateValueTransferSignal& s) {
    if (s.change == 0) return;
    if (s.change > 0) {
        if (_particlePositive) _particlePositive->Emit(kBurst);
        if (_guns) {
            const bool gold = _guns->GoldActive();
            const auto guns = gold ? _guns->GoldenGuns() : _guns->ActiveGuns();
            // Without gold only the main and the second hand spin.
            for (size_t i = 0; i < (gold ? 3u : 2u); ++i) Spin(guns[i]);
        }
    } else if (_particleNegative) {
        _particleNegative->Emit(kBurst);
    }
    if (_gunEvolveTextVisualisation) _gunEvolveTextVisualisation->Activate(s.change, s.type);
}

void PlayerFeedbacks::Spin(engine::Transform* gun) {
    if (!gun) return;
    // Completing a spin still under way puts the gun at its end angle, so a second gate starts a
    // clean turn instead of one from a half-turned gun.
    Tweens::Kill(gun, /*complete=*/true);
    Tweens::LocalRotate(*gun, {0, 0, 360.f}, _durationRotation, engine::RotateMode::FastBeyond360)
        .SetEase(_easeRotation)
        .OnComplete([gun] { gun->SetLocalRotation(engine::Quaternion(1, 0, 0, 0)); });
}

void PlayerFeedbacks::OnCapacityChanged() {
    if (_particleScatter) _particleScatter->Emit(kBurst);
    if (!_transformPunch) return;
    _seqPunch.Kill(/*complete=*/true);
    // With the default tuning the scale waits 0.6 s, takes 0.25 s to reach 0.4 and 0.25 s to
    // return to 1.
    const float half = _durationPunch * 0.5f;
    _seqPunch = Tweens::NewSequence();
    _seqPunch.AppendInterval(_delayPunch)
        .Append(Tweens::Scale(*_transformPunch, _scalePunch, half).SetEase(_easePunchStart))
        .Append(Tweens::Scale(*_transformPunch, 1.f, half).SetEase(_easePunchEnd));
}

} // namespace Game
