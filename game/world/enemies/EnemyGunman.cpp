/*
 * Runs an enemy that loses whole hit points to projectiles, sheds pieces on the way and dies once;
 * its level record and template builder stand below it. The record's OnLoad passes the totals to
 * SetData, and Start turns them into current health and a shedding rate, so SetData has to come
 * before Start. Hit then drives the display, the animation, the shedding and at last Die, which
 * moves the money and the death burst off the figure before it shrinks. Touching the player is a
 * separate path, through BodyTouch.
 */
#include "game/world/enemies/EnemyGunman.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/enemies/EnemyTemplates.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/money/Money.h"
#include "kit/components/SceneComponents.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/Signals.h"

namespace Game {

// The trigger names have to match those declared by the controller from GunmanClips. Without an
// animator these calls do nothing.
void EnemyGunmanAnimationController::SetTriggerIdle() const {
    if (_animator) _animator->SetTrigger("Idle");
}
void EnemyGunmanAnimationController::SetTriggerDeath() const {
    if (_animator) _animator->SetTrigger("Death");
}
void EnemyGunmanAnimationController::SetTriggerHitReaction() const {
    if (_animator) _animator->SetTrigger("HitReaction");
}

// Stores the total and picks which display is visible. Current health and the shedding rate are
// worked out in Start, so a later call changes neither.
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
    // With no hit points the bar's target is 0, so in bar mode it drains and removes itself.
    ShowHealth();
    if (_throwObjects) {
        if (_throwObjects->_throwObjects.empty() && !_inert)
            WarnRecord("EnemyGunmanSL", *this, "the gunman has no pieces; it sheds none");
        // An inert gunman gets a rate of zero or below here, which Throw refuses.
        _throwObjects->SetInit(_totalHit);
    }
    if (!_inert) _body.Listen(_triggerListener, [this] { OnBodyEnter(); });
}

// The callback captures this gunman, so it must not outlast it.
void EnemyGunman::OnDestroy() { _body.Stop(); }

void EnemyGunman::ShowHealth() {
    // The casts keep the fraction that integer division would lose: 3 of 4 points gives 0.75, not
    // 0.
    if (_showHealthAsText) ShowWhole(_hpText, _currentHP);
    else if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? float(_currentHP) / float(_totalHit) : 0.f);
}

void EnemyGunman::Hit(float power, engine::Vector3 pos) {
    if (_inert) return;
    PlayBurstAt(_hitParticle, pos);
    // Damage is capped at the health left, so with 2 points left a power of 10 counts as 2 and
    // sheds no more than 2 points' worth.
    const float p = std::clamp(power, 0.f, float(_currentHP));
    // Health falls by the rounded damage: 5 points hit by 2.5 become 3, and a hit of 0.4 costs
    // nothing though it still plays its effects.
    _currentHP = std::clamp(_currentHP - WholeDamage(p), 0, _totalHit);
    ShowHealth();
    _animationController.SetTriggerHitReaction();
    links.BulletHit();
    // The pieces get the unrounded damage, because their carry keeps the fraction.
    if (_throwObjects) _throwObjects->Throw(p);
    if (_currentHP < 1) Die();
}

void EnemyGunman::Die() {
    // CanTakeHit stays true after death, so hits during the shrink still reach this point. The
    // flag keeps the money, the signal and the shrink to one each.
    if (_isDead) return;
    _isDead = true;
    _animationController.SetTriggerDeath();
    DropMoney();
    if (_deathParticle) {
        // The burst leaves the figure first, or it would shrink and be deactivated along with it.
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
    // The money must be out of the gunman before DisableScale runs. Under the level's root it
    // stays behind when the figure goes, yet still ends with the level.
    money.transform().SetParent(links.LevelRoot(*this), true);
    engine::Random& random = runtime().Service<engine::Random>();
    const engine::Vector3 at = transform().position();
    const float a = float(random.Range(-1, 1)); // -1 or 0
    const float dz = random.Range(-2.f, -0.5f);
    // A gunman at x 2 drops its money at x 1 or 2, between half a unit and two units toward -z.
    // The landing height is fixed at 0.13, whatever height the gunman stands at.
    engine::Tweens::Jump(money.transform(), {at.x + a, 0.13f, at.z + dz}, 2.f, 1, 0.6f).SetEase(engine::Ease::OutQuart);
    // The money is no longer the gunman's, so a further call would find nothing to drop.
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
    // These strings name the fields for the visitor, odd spelling included. They are separate from
    // the member names, so renaming a member does not change them.
    v.Int("TotalHit", TotalHit);
    v.Bool("ShowHealtAsText", ShowHealtAsText);
}
void EnemyGunmanSL::OnSave() {
    EnemyGunman& g = OnMarker<EnemyGunman>(Marker());
    // The full total is saved and not the current health, so a damaged gunman is recorded as
    // whole.
    TotalHit = g.GetTotalHit();
    ShowHealtAsText = g.ShowHealtAsText();
}
void EnemyGunmanSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<EnemyGunman>(*this, obj).SetData(TotalHit, ShowHealtAsText);
}

// ---- the template ----------------------------------------------------------------
// The gunman: a red figure of five pieces with a black gun and a bar (or number) over its head.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kGunmanColor{0.85f, 0.2f, 0.2f, 1.f};
const Color kSkinColor{0.95f, 0.75f, 0.6f, 1.f};
const Color kGunColor{0.1f, 0.1f, 0.12f, 1.f};

// A piece of the gunman: it stands still (kinematic, collider off, not spinning)
// until shed.
ThrowObject Piece(Scene& s, Transform* parent, std::string name, BuiltinMesh mesh, Vector3 size, Color c, Vector3 at) {
    GameObject* go = Node(s, parent, std::move(name), at);
    AddMesh(*go, mesh, size, c);
    auto* body = go->AddComponent<engine::Rigidbody>();
    // ThrowOne reverses both body settings when the piece is shed.
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    // While attached, the standing trigger on the root stands in for the piece. ThrowOne enables
    // this collider.
    box->SetEnabled(false);
    auto* spin = go->AddComponent<Trellan::Rotator>();
    // The spin rates are set now but wait behind two switches, IsDisable and the enabled state,
    // and ThrowOne has to flip both.
    spin->_xForceDirection = 240;
    spin->_zForceDirection = 160;
    spin->IsDisable = true;
    spin->SetEnabled(false); // off the update list until shed
    // The order follows ThrowObject's fields: body, collider, rotator.
    return {body, box, spin};
}

} // namespace

GameObject* BuildEnemyGunman(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "EnemyGun");
    go->SetTag(std::string(Tags::TagEnemy));
    // The trigger is as tall as the figure: the legs fill 0 to 0.8, the torso 0.8 to 1.5 and the
    // head 1.5 to 1.9.
    AddStandingTrigger(*go, {0.9f, 1.9f, 0.9f});
    auto* g = go->AddComponent<EnemyGunman>();
    auto* pieces = go->AddComponent<ThrowObjects>();
    // Shed from the last: gun, head, torso, then the legs.
    pieces->_throwObjects = {
        Piece(s, &go->transform(), "LegL", BuiltinMesh::Cube, {0.25f, 0.8f, 0.3f}, Shade(kGunmanColor, 0.6f), {-0.17f, 0.4f, 0}),
        Piece(s, &go->transform(), "LegR", BuiltinMesh::Cube, {0.25f, 0.8f, 0.3f}, Shade(kGunmanColor, 0.6f), {0.17f, 0.4f, 0}),
        Piece(s, &go->transform(), "Torso", BuiltinMesh::Cube, {0.65f, 0.7f, 0.4f}, kGunmanColor, {0, 1.15f, 0}),
        Piece(s, &go->transform(), "Head", BuiltinMesh::Sphere, {0.4f, 0.4f, 0.4f}, kSkinColor, {0, 1.7f, 0}),
        Piece(s, &go->transform(), "Gun", BuiltinMesh::Cube, {0.12f, 0.15f, 0.6f}, kGunColor, {0.42f, 1.1f, -0.3f}),
    };
    // Pieces fly upward and toward +z, away from the side the gun points to, while the money jumps
    // toward -z.
    pieces->_xForceRange = {-2.f, 2.f};
    pieces->_yForceRange = {3.f, 5.f};
    pieces->_zForceRange = {2.f, 4.f};
    pieces->_forcePower = 1.f;
    g->_throwObjects = pieces;
    // The pose moves the pieces still on the figure: the legs about the hip, the gun
    // about the shoulder.
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(GunmanClips());
    // The hit and death triggers and the pose must share one animator, or the figure would not
    // show the states that Hit and Die ask for.
    g->_animationController._animator = animator;
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    // Roles and joints run parallel to _throwObjects, index by index. Adding or reordering a piece
    // means changing both arrays too, since the loop below is bounded by the number of pieces
    // alone. The gun takes the right arm's role, so it swings with it.
    const PoseRole roles[] = {PoseRole::LegL, PoseRole::LegR, PoseRole::Body, PoseRole::Head, PoseRole::ArmR};
    const Vector3 joints[] = {{-0.17f, 0.8f, 0}, {0.17f, 0.8f, 0}, {0, 0.8f, 0}, {0, 1.5f, 0}, {0.42f, 1.3f, 0}};
    // AddPart records the parent and rest place as they are now, so the pieces must already be
    // placed and none shed.
    for (size_t i = 0; i < pieces->_throwObjects.size(); ++i)
        pose->AddPart(roles[i], &pieces->_throwObjects[i].Rbody->gameObject(), joints[i]);
    g->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    // Both the bar and the number are built, with the number hidden; SetData later shows one and
    // hides the other.
    g->_hpProgressFill = HealthBar(s, &go->transform(), {0, 2.25f, 0}, 0.9f, {0.3f, 0.9f, 0.3f, 1.f});
    GameObject* text = Node(s, &go->transform(), "HPText");
    g->_hpTextObject = text;
    g->_hpText = Label(s, &text->transform(), "Label", {0, 2.3f, 0}, 0.5f, kLabelColor);
    text->SetActive(false);
    g->_hitParticle = AddBurst(s, &go->transform(), kGunmanColor, "Hit");
    g->_deathParticle = AddBurst(s, &go->transform(), Shade(kGunmanColor, 0.6f), "Death");
    g->_money = InnerMoney(s, &go->transform(), {0, 0, 0});
    // Hidden until DropMoney activates it.
    g->_money->gameObject().SetActive(false);
    return go;
}

} // namespace Game
