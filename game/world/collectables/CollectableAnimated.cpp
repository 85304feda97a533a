/*
 * Turns damage into progress of a break animation. Each hit lowers the health and sets the clip
 * time to reach, then lets the clip run; FixedUpdate freezes it again at that time. Health must be
 * set before Start, which copies it into the current health.
 */
#include "game/world/collectables/CollectableAnimated.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"

namespace Game {

// Start already uses this id through SetAnimationSpeed, so it has to be ready by then.
void CollectableAnimated::Awake() { _speedId = engine::Animator::StringToHash(kAnimationSpeed); }

void CollectableAnimated::Start() {
    SetAnimationSpeed(AnimationPlayStates::Stop);
    _currentHealt = _healt;
    SetHealtTMP();
}

// Stop sets the speed to 0, which holds the clip at its present frame, so the next hit goes on
// from there.
void CollectableAnimated::SetAnimationSpeed(AnimationPlayStates state) {
    if (state == AnimationPlayStates::None) return;
    const bool forward = state == AnimationPlayStates::Forward;
    if (_animator) _animator->SetFloat(_speedId, forward ? 1.f : 0.f);
    _animationStart = forward;
}

float CollectableAnimated::AnimationTime() const {
    return _animator ? _animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.f;
}

void CollectableAnimated::FixedUpdate() {
    if (!_animationStart) return;
    const float t = AnimationTime();
    if (t > 1) {
        SetAnimationSpeed(AnimationPlayStates::Stop);
        Dead = true;
    }
    if (t >= _targetFrame) SetAnimationSpeed(AnimationPlayStates::Stop);
}

void CollectableAnimated::Hit(float power, engine::Vector3 pos) { TakeHit(power, pos, true); }
void CollectableAnimated::Hit(engine::Vector3 pos) { TakeHit(1, pos, false); }

// With a health of 10, a hit of 3 leaves 7 and a target of 0.3. Health 0 goes straight to the
// whole clip, which avoids a division by zero, and the upper bound is kept at 0 or more so the
// clamp stays valid for a negative health.
void CollectableAnimated::TakeHit(float power, const engine::Vector3& pos, bool feedback) {
    if (Dead) return;
    _currentHealt = std::clamp(_currentHealt - power, 0.f, std::max(_healt, 0.f));
    SetHealtTMP();
    _targetFrame = _healt == 0 ? 1.f : 1.f - std::clamp(_currentHealt / _healt, 0.f, 1.f);
    PlayHitParticle(pos);
    if (feedback) {
        PlaySoundHit();
        links.VibrateLight();
    }
    SetAnimationSpeed(AnimationPlayStates::Forward);
    if (_currentHealt <= 0) {
        Dead = true;
        HideHealthLabel();
    }
}

void CollectableAnimated::SetHealtTMP() {
    if (!_healtTMP) return;
    char text[32];
    FormatCount(_currentHealt, text, sizeof text);
    _healtTMP->SetText(text);
}

void CollectableAnimated::PlayHitParticle(const engine::Vector3& pos) {
    if (!_hitParticle) return;
    _hitParticle->transform().SetPosition(pos);
    _hitParticle->Emit(12);
}

void CollectableAnimated::HideHealthLabel() {
    if (_healtTMP) _healtTMP->gameObject().SetActive(false);
}

} // namespace Game
