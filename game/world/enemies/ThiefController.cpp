#include "game/world/enemies/ThiefController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/money/Money.h"

namespace Game {

void ThiefAnimationController::SetTriggerIdle() const {
    if (_animator) _animator->SetTrigger("Idle");
}
void ThiefAnimationController::SetTriggerDeath() const {
    if (_animator) _animator->SetTrigger("Death");
}
void ThiefAnimationController::SetTriggerRun() const {
    if (_animator) _animator->SetTrigger("Run");
}

void ThiefController::Start() {
    _currentHP = _totalHit;
    if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? 1.f : 0.f);
    if (_money && *_money && _moneyDropFrequence > 0 && _totalHit > 0 && _readyMoney.empty()) {
        // Twice what its hit points drop: a hit counts its whole power, and a dying thief still spills.
        const int count = std::min(2 * (_totalHit / _moneyDropFrequence) + 4, 256);
        engine::Transform* root = links.LevelRoot(*this);
        const Money::Factory factory{runtime(), links.container};
        _readyMoney.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (Money* money = factory.Create(*_money, root)) {
                money->gameObject().SetActive(false);
                _readyMoney.emplace_back(&money->gameObject());
            }
    }
}

void ThiefController::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(GlobalVariables::TagPlayer)) return;
    links.VibrateLight();
    if (_thiefState != ThiefStates::Death) ChangeState(ThiefStates::Death);
}

void ThiefController::Hit(float power, engine::Vector3 pos) {
    links.BulletHit();
    PlayBurstAt(_hitParticle, pos);
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, std::max(_totalHit, 0));
    if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? float(_currentHP) / float(_totalHit) : 0.f);
    // The whole part of the power counts, not limited by the hit points left; a
    // frequency of 0 (or less) drops nothing.
    if (_moneyDropFrequence > 0) {
        const int whole = int(std::clamp(std::trunc(std::isfinite(power) ? power : 0.f), -1e6f, 1e6f));
        const int total = whole + _remaining;
        const int drops = total / _moneyDropFrequence;
        _remaining = NonNegativeMod(total, _moneyDropFrequence);
        for (int i = 0; i < drops; ++i) DropMoney();
    }
    if (_currentHP <= 0) ChangeState(ThiefStates::Death);
}

void ThiefController::ChangeState(ThiefStates state) {
    if (state == _thiefState) return;
    _thiefState = state;
    switch (state) {
    case ThiefStates::Idle: _thiefAnimationController.SetTriggerIdle(); break;
    case ThiefStates::Run: _thiefAnimationController.SetTriggerRun(); break;
    case ThiefStates::Death: Die(); break;
    case ThiefStates::Undefined: break;
    }
}

void ThiefController::Die() {
    if (_dead) return;
    _dead = true;
    _thiefAnimationController.SetTriggerDeath();
    if (_thiefMovement) _thiefMovement->KillMove();
    DestroyScale(gameObject(), kShrinkTime);
}

void ThiefController::DropMoney() {
    if (!_money || !*_money) return;
    Money* money = nullptr;
    while (!money && _nextReady < _readyMoney.size())
        if (engine::GameObject* ready = _readyMoney[_nextReady++].Get()) {
            ready->SetActive(true);
            money = ready->GetComponent<Money>();
        }
    if (!money) money = Money::Factory{runtime(), links.container}.Create(*_money, links.LevelRoot(*this));
    if (!money) return;
    ++_dropped;
    engine::Transform& t = money->transform();
    t.SetLocalScale(t.localScale() * kDropScale);
    t.SetPosition(_moneyDropPoint ? _moneyDropPoint->position() : transform().position());
    engine::Random& random = runtime().Service<engine::Random>();
    const engine::Vector3 at = transform().position();
    const float a = float(random.Range(-2, 2)); // -2 .. 1
    const float dz = random.Range(-2.f, -0.5f);
    engine::Tweens::Jump(t, {at.x + a, 0.13f, at.z + dz}, 2.f, 1, 0.6f).SetEase(engine::Ease::OutBounce);
}

// ---- movement ------------------------------------------------------------------
void ThiefMovement::Update() {
    if (!links.InGame() || _playerIsInRange) return;
    PlayerBase* player = links.Player();
    if (!player) return;
    const PlayerShooter* shooter = player->PlayerShooter();
    const engine::Vector3 from = shooter ? shooter->transform().position() : player->transform().position();
    _playerDistance = glm::length(from - transform().position());
    if (_playerDistance > _distance) return;
    _playerIsInRange = true;
    Run();
}

void ThiefMovement::Run() {
    if (!_thief || _thief->ThiefType() != ThiefTypes::Run || _started) return;
    if (_thief->ThiefState() == ThiefStates::Death) return;
    _started = true;
    if (!(_speed > 0)) {
        // A run that would never end: the thief stays where it stands.
        WarnRecord("ThiefSL", *this, "MoveSpeed is not positive; the thief does not run");
        return;
    }
    _thief->ChangeState(ThiefStates::Run);
    transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
    const engine::Vector3 p = transform().position();
    const engine::Vector3 to{_endPosition.x, p.y, p.z + _endPosition.z};
    _moveTween = engine::Tweens::Move(transform(), to, _speed)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([this] {
                         if (_thief) _thief->ChangeState(ThiefStates::Idle);
                         if (_characterTransform) _characterTransform->SetLocalEulerAngles({0, -180.f, 0});
                     });
}

} // namespace Game
