/*
 * Handles the money box's two kinds of contact and supplies the projectile and pulse helpers that
 * other boxes can use. Projectiles come in through CollectableGameBoxCollision and lower the hit
 * points; at zero the box frees its money, which falls and can then be collected, and shrinks
 * away. The player's body comes in through the trigger listener and is knocked back once. Health
 * and money must be set before Start, which shows the one and passes on the other.
 */
#include "game/world/boxes/CollectableGameBox.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/IHit.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/components/TriggerListener.h"

namespace Game {

using Game::GlobalVariables;

// An object without the projectile tag or a ShooterObject is left untouched. Otherwise apply runs
// once, before this returns, and the projectile is destroyed, so it can't hit a second box. With
// no hitCollider the reported point is the projectile's own position, otherwise the nearest point
// on that collider.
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

// Grows for half the duration and shrinks back for the other half: 0.2 s at 1.05 means 0.1 s up to
// 105% and 0.1 s down. Both targets derive from startScale, not the current scale, so a pulse
// started in the middle of another can't make the object drift in size.
engine::Sequence PulseScale(engine::Transform& t, const engine::Vector3& startScale, float multiplier, float duration) {
    using engine::Tweens;
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(t, startScale * multiplier, duration / 2).SetEase(engine::Ease::Linear));
    s.Append(Tweens::Scale(t, startScale, duration / 2).SetEase(engine::Ease::Linear));
    return s;
}

void CollectableGameBox::Start() {
    // Taken before a pulse can run, as this is the size each pulse returns to.
    _startScale = transform().localScale();
    if (_levelEndMoney) {
        // The first call also locks the value against later one-argument calls; the second hands
        // over the particle.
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

// The upper clamp bound is the current health, so a negative power can't heal the box, and
// overkill stops at 0. With 10 points, a shot of 4.5 leaves 5.5 and one of 12 leaves 0 and breaks
// it.
void CollectableGameBox::RemoveObjectValue(float power, const engine::Vector3& point) {
    if (_broken) return;
    _healtPoint = std::clamp(_healtPoint - power, 0.f, std::max(_healtPoint, 0.f));
    if (_hitParticle) _hitParticle->Emit(12, point);
    if (_countText) {
        char text[32];
        FormatCount(_healtPoint, text, sizeof text);
        _countText->SetText(text);
    }
    // Ends a pulse still running, since two tweens would fight over the same scale. The same is
    // done below before the final shrink.
    _scaleTween.Kill();
    _scaleTween = PulseScale(transform(), _startScale, _scaleMultiplier, _duration);
    links.BulletHit(/*vibrate=*/false);
    if (_healtPoint > 0) return;
    // Set before the break effects so that they run once.
    _broken = true;
    _scaleTween.Kill();
    if (_explodeCubeParticle) {
        // Moved to the level root so the explosion neither shrinks nor gets disabled with the box.
        // The money detaches itself for the same reason, which is why both steps come before
        // DisableScale.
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
    // Dropping the link is what limits this to one knock-back. Projectiles don't use it, so the
    // box can still be shot afterwards.
    _eventLinks.Clear();
}

void CollectableGameBoxCollision::Start() {
    // The template already sets the pointer; this covers a component added without it.
    if (!_collectableGameBox) _collectableGameBox = gameObject().GetComponent<CollectableGameBox>();
}

void CollectableGameBoxCollision::OnTriggerEnter(engine::Collider& other) {
    CollectableGameBox* box = _collectableGameBox;
    // Tested before TakeProjectile, so a projectile that meets a breaking box flies on instead of
    // being used up.
    if (!box || box->Broken()) return;
    TakeProjectile(other, gameObject().GetComponent<engine::Collider>(),
                   [box](float power, const engine::Vector3& at) { box->RemoveObjectValue(power, at); });
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CollectableGameBox)
GR_ROAD_RECORD(CollectableGameBoxSL)

void CollectableGameBoxSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Float("Money", Money);
}
// GetData returns the running health, which shots lower, so the marker's box should be undamaged
// when saved.
void CollectableGameBoxSL::OnSave() {
    auto [health, money] = OnMarker<CollectableGameBox>(Marker()).GetData();
    Health = health;
    Money = money;
}
void CollectableGameBoxSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableGameBox>(*this, obj).SetData(Health, Money);
}

// ---- the template ----------------------------------------------------------------
// A green box with its money (a flat bill) inside.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kMoneyBoxColor{0.2f, 0.62f, 0.3f, 1.f};
const Color kMoneyColor{0.45f, 1.f, 0.45f, 1.f};

// One trigger serves both contacts: the listener filters it for the player, and the collision
// component receives projectiles from it. The money gets its own trigger, larger than the visible
// bill and switched off until the box breaks, so it can't be collected while inside.
GameObject* BuildMoneyBox(Scene& s, Transform* parent) {
    GameObject* go = Node(s, parent, "CollectableGameBox");
    AddStandingMesh(*go, BuiltinMesh::Cube, Vector3(1.2f), kMoneyBoxColor);
    AddStandingTrigger(*go, Vector3(1.2f));
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    auto* box = go->AddComponent<CollectableGameBox>();
    box->_triggerListener = listener;
    go->AddComponent<CollectableGameBoxCollision>()->_collectableGameBox = box;
    box->_countText = Label(s, &go->transform(), "Label", {0, 1.8f, 0}, 0.5f, kLabelColor);
    box->_hitParticle = AddBurst(s, &go->transform(), kLabelColor, "Hit");
    box->_explodeCubeParticle = AddBurst(s, &go->transform(), kMoneyBoxColor, "Explode");
    box->_collectMoneyParticle = AddBurst(s, &go->transform(), kMoneyColor, "Collect");
    GameObject* money = Node(s, &go->transform(), "LevelEndMoney", {0, 0.5f, 0});
    money->SetTag(std::string(Tags::TagLevelEndMoney));
    AddStandingMesh(*money, BuiltinMesh::Cube, {0.8f, 0.08f, 0.4f}, kMoneyColor);
    auto* m = money->AddComponent<LevelEndMoney>();
    m->_collider = AddStandingTrigger(*money, {1.f, 0.6f, 0.8f}, false);
    box->_levelEndMoney = m;
    return go;
}

} // namespace

GameObject* BuildMoneyBox(Scene& s, Transform* p, const RoadKind&) { return BuildMoneyBox(s, p); }

} // namespace Game
