#include "game/world/enemies/LevelEndBossController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "game/world/calendar/ICalendarGameManager.h"
#include "kit/shell/Signals.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

// The boss listens to its body from creation, before its first frame.
void LevelEndBossController::Construct(engine::di::Container& container) {
    links.From(container);
    if (!_body.Listening()) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void LevelEndBossController::Start() {
    _currentHP = _totalHit;
    ShowWhole(_hpText, _currentHP);
    if (!_body.Listening() && !_touched) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void LevelEndBossController::OnDestroy() { _body.Stop(); }

void LevelEndBossController::Hit(float power, engine::Vector3 pos) {
    if (_isDead) return; // hits during the shrink change nothing more
    if (_animator) _animator->SetTrigger("HitReaction");
    PlayBurstAt(_hitParticle, pos);
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, std::max(_totalHit, 0));
    ShowWhole(_hpText, _currentHP);
    if (_currentHP < 1) Die();
}

void LevelEndBossController::Die() {
    if (_isDead) return;
    _isDead = true;
    if (_animator) _animator->SetTrigger("Death");
    if (links.signalBus) links.signalBus->Fire<Trellan::BossKilledSignal>();
    DisableScale(gameObject(), kShrinkTime);
}

void LevelEndBossController::OnBodyEnter() {
    links.VibrateLight();
    links.ObstacleRule();
    _body.Stop();
    _touched = true;
    if (links.calendarGame) links.calendarGame->HardFail();
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(LevelEndBossController)
GR_ROAD_RECORD(LevelEndBossSL)

void LevelEndBossSL::VisitFields(FieldVisitor& v) { v.Int("TotalHit", TotalHit); }
void LevelEndBossSL::OnSave() { TotalHit = OnMarker<LevelEndBossController>(Marker()).TotalHit(); }
void LevelEndBossSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<LevelEndBossController>(*this, obj).SetData(TotalHit);
}

} // namespace Game
