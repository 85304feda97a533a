/*
 * Runs the boss as both a shooting target and an obstacle. Hits lower the whole hit points until
 * Die fires the kill signal and shrinks the figure; a touch by the player goes through _body to
 * OnBodyEnter, which fails the calendar game. The two paths keep separate flags, _isDead and
 * _touched, so each ending happens once. The record must set the total before Start copies it, and
 * the builder below wires up the animator, pose, label, burst and listener that the controller
 * uses.
 */
#include "game/world/enemies/LevelEndBossController.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/calendar/ICalendarGameManager.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/Signals.h"

namespace Game {

// The boss listens to its body from creation, before its first frame.
void LevelEndBossController::Construct(EnemyLinks injected) {
    links = injected;
    // The check keeps a second Construct from subscribing the same handler twice.
    if (!_body.Listening()) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void LevelEndBossController::Start() {
    _currentHP = _totalHit;
    ShowWhole(_hpText, _currentHP);
    // Start subscribes only if Construct's subscription is missing. _touched tells a listener that
    // was never started from one stopped by a touch before the first frame; without it such a boss
    // would knock the player back again.
    if (!_body.Listening() && !_touched) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

void LevelEndBossController::OnDestroy() { _body.Stop(); }

void LevelEndBossController::Hit(float power, engine::Vector3 pos) {
    if (_isDead) return; // hits during the shrink change nothing more
    if (_animator) _animator->SetTrigger("HitReaction");
    PlayBurstAt(_hitParticle, pos);
    // The upper bound is held at 0 or more because clamp needs its bounds in order, which a
    // negative total would break. With 3 points left a hit of 5 gives -2, clamped to 0, and the
    // boss dies.
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, std::max(_totalHit, 0));
    ShowWhole(_hpText, _currentHP);
    if (_currentHP < 1) Die();
}

void LevelEndBossController::Die() {
    if (_isDead) return;
    // Set before the signal goes out, so a hit dealt by one of its listeners is already ignored.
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

// ---- the template ----------------------------------------------------------------
// The boss: a large dark figure with a gold crown.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kBossColor{0.35f, 0.08f, 0.12f, 1.f};
const Color kCrownColor{1.f, 0.8f, 0.1f, 1.f};

} // namespace

GameObject* BuildLevelEndBoss(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "LevelEndBoss");
    go->SetTag(std::string(Tags::TagCalendarBoss));
    // One trigger serves both sides: the tag above routes projectiles to it, and the listener at
    // the end of this builder watches it for the player.
    AddStandingTrigger(*go, {2.f, 4.f, 2.f});
    // Legs, a body with the crown on its head, and fists at its sides.
    GameObject* model = Node(s, &go->transform(), "Model");
    // (Capsules and cylinders are 2 m tall at unit scale.)
    const auto dark = Material(kBossColor), darker = Material(Shade(kBossColor, 0.7f));
    GameObject* body = Part(s, &model->transform(), "Body", BuiltinMesh::Capsule, {2.f, 1.7f, 2.f}, dark, {0, 2.3f, 0});
    // The crown is a child of the body, so it follows the lean without being a posed part itself.
    Part(s, &body->transform(), "Crown", BuiltinMesh::Cylinder, {1.f, 0.35f, 1.f}, Material(kCrownColor), {0, 1.85f, 0});
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(BossClips());
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    pose->_hip = {0, 1.f, 0};
    pose->AddPart(PoseRole::Body, body, {0, 1.f, 0});
    // Each pass builds one side, left at -1 and right at 1. A leg of scale 0.5 is 1 m tall and
    // centred at 0.5, so its joint at 1 is its top; an arm reaches from 1.6 to 3.4 and turns at
    // 3.3, just under the shoulder end.
    for (float x : {-1.f, 1.f}) {
        pose->AddPart(x < 0 ? PoseRole::LegL : PoseRole::LegR,
                      Part(s, &model->transform(), x < 0 ? "LegL" : "LegR", BuiltinMesh::Cylinder, {0.7f, 0.5f, 0.7f},
                           darker, {0.5f * x, 0.5f, 0}),
                      {0.5f * x, 1.f, 0});
        pose->AddPart(x < 0 ? PoseRole::ArmL : PoseRole::ArmR,
                      Part(s, &model->transform(), x < 0 ? "ArmL" : "ArmR", BuiltinMesh::Capsule, {0.55f, 0.9f, 0.55f},
                           darker, {1.25f * x, 2.5f, 0}),
                      {1.25f * x, 3.3f, 0});
    }
    auto* boss = go->AddComponent<LevelEndBossController>();
    boss->_animator = animator;
    boss->_hpText = Label(s, &go->transform(), "HP", {0, 4.9f, 0}, 0.8f, kLabelColor);
    boss->_hitParticle = AddBurst(s, &go->transform(), kBossColor, "Hit");
    boss->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    return go;
}

} // namespace Game
