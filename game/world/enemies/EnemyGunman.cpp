#include "game/world/enemies/EnemyGunman.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/world/money/Money.h"
#include "kit/shell/Signals.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void EnemyGunmanAnimationController::SetTriggerIdle() const {
    if (_animator) _animator->SetTrigger("Idle");
}
void EnemyGunmanAnimationController::SetTriggerDeath() const {
    if (_animator) _animator->SetTrigger("Death");
}
void EnemyGunmanAnimationController::SetTriggerHitReaction() const {
    if (_animator) _animator->SetTrigger("HitReaction");
}

void EnemyGunman::SetData(int totalHit, bool showHealtAsText) {
    _totalHit = totalHit;
    _showHealthAsText = showHealtAsText;
    if (_hpProgressFill) _hpProgressFill->gameObject().SetActive(!showHealtAsText);
    if (_hpTextObject) _hpTextObject->SetActive(showHealtAsText);
}

void EnemyGunman::Start() {
    _currentHP = _totalHit;
    if (_totalHit <= 0) {
        // Nothing to take: the gunman stands, takes no shots and knocks nobody back.
        _inert = true;
        WarnRecord("EnemyGunmanSL", *this, "TotalHit is not positive; the gunman stays inert");
    }
    ShowHealth();
    if (_throwObjects) {
        if (_throwObjects->_throwObjects.empty() && !_inert)
            WarnRecord("EnemyGunmanSL", *this, "the gunman has no pieces; it sheds none");
        _throwObjects->SetInit(_totalHit);
    }
    if (!_inert) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void EnemyGunman::OnDestroy() { _body.Stop(); }

void EnemyGunman::ShowHealth() {
    if (_showHealthAsText) ShowWhole(_hpText, _currentHP);
    else if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? float(_currentHP) / float(_totalHit) : 0.f);
}

void EnemyGunman::Hit(float power, engine::Vector3 pos) {
    if (_inert) return;
    PlayBurstAt(_hitParticle, pos);
    const float p = std::clamp(power, 0.f, float(_currentHP));
    _currentHP = std::clamp(_currentHP - WholeDamage(p), 0, _totalHit);
    ShowHealth();
    _animationController.SetTriggerHitReaction();
    links.BulletHit();
    if (_throwObjects) _throwObjects->Throw(p);
    if (_currentHP < 1) Die();
}

void EnemyGunman::Die() {
    if (_isDead) return;
    _isDead = true;
    _animationController.SetTriggerDeath();
    DropMoney();
    if (_deathParticle) {
        _deathParticle->transform().SetParent(transform().parent(), true);
        _deathParticle->Emit(24);
    }
    if (links.signalBus) links.signalBus->Fire<Trellan::EnemyKilledSignal>();
    DisableScale(gameObject(), kShrinkTime);
}

void EnemyGunman::DropMoney() {
    if (!_money) return;
    engine::GameObject& money = _money->gameObject();
    money.SetActive(true);
    money.transform().SetParent(links.LevelRoot(*this), true);
    engine::Random& random = runtime().Service<engine::Random>();
    const engine::Vector3 at = transform().position();
    const float a = float(random.Range(-1, 1)); // -1 or 0
    const float dz = random.Range(-2.f, -0.5f);
    engine::Tweens::Jump(money.transform(), {at.x + a, 0.13f, at.z + dz}, 2.f, 1, 0.6f).SetEase(engine::Ease::OutQuart);
    _money = nullptr;
}

void EnemyGunman::OnBodyEnter() {
    links.VibrateLight();
    links.ObstacleRule();
    _body.Stop(); // one knock-back per gunman
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(EnemyGunman)
GR_ROAD_RECORD(EnemyGunmanSL)

void EnemyGunmanSL::VisitFields(FieldVisitor& v) {
    v.Int("TotalHit", TotalHit);
    v.Bool("ShowHealtAsText", ShowHealtAsText);
}
void EnemyGunmanSL::OnSave() {
    EnemyGunman& g = OnMarker<EnemyGunman>(Marker());
    TotalHit = g.GetTotalHit();
    ShowHealtAsText = g.ShowHealtAsText();
}
void EnemyGunmanSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<EnemyGunman>(*this, obj).SetData(TotalHit, ShowHealtAsText);
}

} // namespace Game
