/*
 * Runs the ammo box from its first hit to its removal, and also holds its level record and
 * template. A projectile reaches OnHit through the trigger listener; the first one starts the
 * opening clip, whose end event comes back through AmmoBoxAnimations and marks the box open. From
 * then on ThrowProcess turns projectile power into lost hit points and thrown bullets, taken from
 * a stock the template fills in advance. Settings must be in place before Start, which copies the
 * total into the running count.
 */
#include "game/world/boxes/CollectableAmmoBox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/collectables/CollectableTemplates.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/components/TriggerListener.h"

namespace Game {

// ---- animations ----------------------------------------------------------------
void AmmoBoxAnimations::Start() {
    // A nonzero handle means the listeners are already registered, so a second Start can't add
    // them twice.
    if (!_animator || _openedListener) return;
    // Remembers which animator holds the listeners, so OnDestroy removes them from that one even
    // if _animator has been changed since, and skips the removal when the reference yields null.
    _listened.Reset(_animator);
    _openedListener = _animator->AddEventListener(kOpenedEvent, [this](const engine::AnimationEvent&) { EventOpenedBox(); });
    _destroyListener =
        _animator->AddEventListener(kDestroyEvent, [this](const engine::AnimationEvent&) { EventDestroyBox(); });
}

void AmmoBoxAnimations::OnDestroy() {
    if (engine::Animator* a = _listened.Get()) {
        a->RemoveEventListener(_openedListener);
        a->RemoveEventListener(_destroyListener);
    }
    _openedListener = _destroyListener = 0;
}

// Clears the other triggers first, so one left unconsumed by an earlier request can't fire a
// transition after this one. Does nothing without an animator.
void AmmoBoxAnimations::Trigger(const char* name) {
    if (!_animator) return;
    Trellan::RunnerUtilities::ResetAllAnimatorTriggers(*_animator);
    _animator->SetTrigger(name);
}

// ---- box -----------------------------------------------------------------------
void CollectableAmmoBox::Start() {
    if (_triggerListener)
        _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener& l, engine::Collider& other) { OnHit(l, other); });
    if (_ammoBoxAnimations) {
        _ammoBoxAnimations->OnOpenedAmmoBoxAction = [this] { EventOpenedBox(); };
        _ammoBoxAnimations->OnDestroyAmmoBoxAction = [this] { DestroyBox(); };
    }
    // The running count is filled here and nowhere else before the first shot, so a SetData call
    // made after Start changes the limits but not the points left.
    _currentHit = _totalHit;
    SetLabel();
}

void CollectableAmmoBox::OnDestroy() { _eventLinks.Clear(); }

void CollectableAmmoBox::SetLabel() {
    if (!_healtTMP) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", _currentHit);
    _healtTMP->SetText(text);
}

// With an animator, the first hit merely starts the opening clip. Until its end event arrives,
// projectiles show the hit effect but are neither consumed nor counted, because ThrowProcess is
// skipped. Without an animator the box opens at once and that same first projectile already
// counts.
void CollectableAmmoBox::OnHit(Trellan::TriggerListener&, engine::Collider& other) {
    if (_destroyed) return;
    if (!_firstHit) {
        _firstHit = true;
        if (_openingParticle) _openingParticle->Emit(12);
        // A box without an opening clip is open from its first hit.
        if (_ammoBoxAnimations && _ammoBoxAnimations->Animator()) _ammoBoxAnimations->AnimationOpen();
        else EventOpenedBox();
    }
    if (_hitParticle) _hitParticle->Emit(12, other.transform().position());
    if (_boxOpened) ThrowProcess(other);
}

void CollectableAmmoBox::EventOpenedBox() {
    _boxOpened = true;
    if (_openingParticle) _openingParticle->Clear();
    if (_openedParticle) _openedParticle->Emit(16);
}

// Uses up one projectile. With total 20, threshold 5, frequency 3 and shots of 4.6, the count goes
// 20, 15, 10, 5, 0. The first two shots drop one bullet each and carry 1, then 2. The third lands
// on the threshold and drops one. The fourth falls below it, adds (4 + 1 + 0 - 5) / 3 = 0 and 5 /
// 3 = 1 bullets, and removes the box.
void CollectableAmmoBox::ThrowProcess(engine::Collider& other) {
    float p = 0;
    // The callback runs before TakeProjectile returns, so capturing the local p by reference is
    // valid. False means nothing was consumed.
    if (!TakeProjectile(other, nullptr, [&p](float power, const engine::Vector3&) { p = power; })) return;
    links.BulletHit(/*vibrate=*/false);
    const int whole = int(std::trunc(p));
    // Hit points fall by the rounded power, while the drops below use the truncated one: 4.6 costs
    // 5 points but counts as 4 towards bullets. The inner max keeps the clamp's bounds in order
    // when the total is negative.
    _currentHit = std::clamp(_currentHit - int(std::nearbyint(p)), 0, std::max(_totalHit, 0));
    SetLabel();
    const int c = std::clamp(whole, 0, std::max(_totalHit, 0));
    const int f = _ammoDropFrequence;
    const int drops = f ? (c + _remaining) / f : 0;
    // Carries the points that didn't make up a whole bullet to the next shot. This must follow the
    // drops line, which needs the old carry; the burst below reads the new one. A zero frequency
    // gives no drops here and avoids dividing by zero.
    _remaining = f ? (whole + _remaining) % f : whole + _remaining;
    if (_currentHit < _explodeCountThreshold) {
        // This count can be zero or negative, in which case ThrowBullets' loop doesn't run.
        ThrowBullets(f ? (c + _remaining + _currentHit - _explodeCountThreshold) / f : 0);
        ThrowBullets(f ? _explodeCountThreshold / f : 0);
        DestroyBox();
    } else if (_currentHit == _explodeCountThreshold) {
        ThrowBullets(1);
    } else {
        ThrowBullets(drops);
    }
    // Needed when the threshold is zero or less: the count then reaches 0 without entering the
    // first branch, and the box would otherwise stay.
    if (_currentHit <= 0 && !_destroyed) DestroyBox();
}

void CollectableAmmoBox::ThrowBullets(int count) {
    for (int i = 0; i < count; ++i) ThrowBullet();
}

void CollectableAmmoBox::ThrowBullet() {
    using engine::Tweens;
    engine::Random& random = runtime().Service<engine::Random>();
    // Once the stock is used up, further throws do nothing. A null entry is removed and costs one
    // throw.
    if (_collectableBullet.empty()) return;
    CollectableRuloBullet* b = _collectableBullet.back();
    _collectableBullet.pop_back();
    if (!b) return;
    // Bounds are truncated and may come in either order; the + 1 lets the higher one be drawn too.
    // A range of 2.9 to 5.2 gives powers 2 to 5.
    const int lo = int(std::trunc(_powerRandomRange.x)), hi = int(std::trunc(_powerRandomRange.y));
    const int power = random.Range(std::min(lo, hi), std::max(lo, hi) + 1);
    const BulletMaterials* m = MaterialsForPower(_materials, power);
    b->links = links;
    b->SetPower(power, m ? *m : BulletMaterials{});
    b->Activate();
    b->gameObject().SetActive(true);
    if (b->BulletTMPObj()) b->BulletTMPObj()->SetActive(true);
    engine::Transform& t = b->transform();
    // Moves the bullet out from under the box, which is about to shrink and be destroyed and would
    // take its children along.
    t.SetParent(links.LevelRoot(*this), true);
    const engine::Vector3 box = transform().position();
    // The landing point is scattered around the box and always on its lower-z side, the side the
    // player comes from.
    const engine::Vector3 to{box.x + float(random.Range(-2, 2)), 0.3f, box.z + float(random.Range(-4, -1))};
    Tweens::Jump(t, to, 3, 1, 0.5f).SetEase(engine::Ease::Linear);
    const engine::Vector3 e = transform().eulerAngles();
    const engine::Vector3 spin{(random.Range(-0.8f, 1.2f) + e.x) * 1.5f, (random.Range(-180.f, 180.f) + e.y) * 1.5f,
                               (random.Range(-0.8f, 1.15f) + e.z) * 1.5f};
    // The spin ends at 0.45 s, just before the jump's 0.5 s, so the bullet has stopped turning
    // when it lands.
    Tweens::Rotate(t, spin, 0.45f, engine::RotateMode::WorldAxisAdd).SetEase(engine::Ease::OutSine);
}

// Can be reached from a shot or from the Death clip's event. _destroyed is set first so OnHit
// ignores later projectiles, and _removing lets the puff and the shrink start once. The puff moves
// to the box's parent so that it outlives the box.
void CollectableAmmoBox::DestroyBox() {
    _destroyed = true;
    if (_removing) return;
    _removing = true;
    if (_puffParticle) {
        _puffParticle->transform().SetParent(transform().parent(), true);
        _puffParticle->Emit(20);
    }
    DestroyScale(gameObject(), 0.2f);
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CollectableAmmoBox)
GR_ROAD_RECORD(AmmoBoxSL)

void AmmoBoxSL::VisitFields(FieldVisitor& v) {
    v.Float("PowerRandomRangeX", PowerRandomRangeX);
    v.Float("PowerRandomRangeY", PowerRandomRangeY);
    v.Int("TotalHit", TotalHit);
    v.Int("ExplodeCountThreshold", ExplodeCountThreshold);
    v.Int("AmmoDropFrequence", AmmoDropFrequence);
}
void AmmoBoxSL::OnSave() {
    CollectableAmmoBoxData d = OnMarker<CollectableAmmoBox>(Marker()).GetData();
    PowerRandomRangeX = d.rangeX;
    PowerRandomRangeY = d.rangeY;
    TotalHit = d.totalHit;
    ExplodeCountThreshold = d.explodeThresh;
    AmmoDropFrequence = d.dropFrequence;
}
// These values have to arrive before the box's Start, which takes its starting count from
// TotalHit.
void AmmoBoxSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableAmmoBox>(*this, obj).SetData(PowerRandomRangeX, PowerRandomRangeY, TotalHit,
                                                    ExplodeCountThreshold, AmmoDropFrequence);
}

// ---- the template ----------------------------------------------------------------
// A brown box that throws capsules.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kAmmoBoxColor{0.6f, 0.38f, 0.18f, 1.f};

// Open lasts 0.35 s, raises its event at the end and moves on to Opened, which loops. Death raises
// its own event after 0.3 s. NoSelf stops a repeated trigger from restarting a clip already
// playing, which would delay its event.
std::shared_ptr<const engine::AnimatorController> AmmoBoxClip() {
    auto c = std::make_shared<engine::AnimatorController>("AmmoBox");
    for (const char* t : {"Idle", "Open", "Death"}) c->AddTrigger(t);
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.f, true);
    base.AddState("Open", 0.35f).AddEvent(1.f, AmmoBoxAnimations::kOpenedEvent);
    base.AddState("Opened", 1.f, true);
    base.AddState("Death", 0.3f).AddEvent(1.f, AmmoBoxAnimations::kDestroyEvent);
    base.AddTransition("Any", "Idle").If("Idle");
    base.AddTransition("Any", "Open").If("Open").NoSelf();
    base.AddTransition("Open", "Opened").ExitTime(1.f);
    base.AddTransition("Any", "Death").If("Death").NoSelf();
    return c;
}

GameObject* BuildAmmoBox(Scene& s, Transform* parent, const std::shared_ptr<const engine::AnimatorController>& clip) {
    GameObject* go = Node(s, parent, "AmmoBox");
    AddStandingMesh(*go, BuiltinMesh::Cube, {1.4f, 1.f, 1.f}, kAmmoBoxColor);
    AddStandingTrigger(*go, {1.4f, 1.f, 1.f});
    auto* listener = ListenFor(*go, {Tags::TagShooterObject});
    auto* box = go->AddComponent<CollectableAmmoBox>();
    box->_triggerListener = listener;
    auto* anims = go->AddComponent<AmmoBoxAnimations>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(clip);
    anims->_animator = animator;
    box->_ammoBoxAnimations = anims;
    GameObject* lid = Node(s, &go->transform(), "Lid", {0, 1.f, 0});
    AddStandingMesh(*lid, BuiltinMesh::Cube, {1.5f, 0.15f, 1.1f}, {0.4f, 0.25f, 0.1f, 1.f});
    box->_healtTMP = Label(s, &go->transform(), "Label", {0, 1.7f, 0}, 0.5f, kLabelColor);
    box->_materials = SharedBulletLooks();
    box->_openingParticle = AddBurst(s, &go->transform(), {1.f, 0.9f, 0.5f, 1.f}, "Opening");
    box->_openedParticle = AddBurst(s, &go->transform(), {1.f, 0.8f, 0.2f, 1.f}, "Opened");
    box->_puffParticle = AddBurst(s, &go->transform(), {0.8f, 0.8f, 0.8f, 1.f}, "Puff");
    box->_hitParticle = AddBurst(s, &go->transform(), kLabelColor, "Hit");
    // The stock of 16 caps how many bullets one box can throw. They wait inactive inside the box,
    // and the power of 1 is a placeholder that ThrowBullet replaces.
    for (int i = 0; i < 16; ++i) {
        CollectableRuloBullet* b = AddWaitingBullet(s, &go->transform(), {0, 0.3f, 0}, 1);
        b->gameObject().SetActive(false);
        box->_collectableBullet.push_back(b);
    }
    return go;
}

} // namespace

GameObject* BuildAmmoBox(Scene& s, Transform* p, const RoadKind&) {
    // Sharing is possible because the listeners sit on each box's own animator, not on this
    // controller.
    static const auto clip = AmmoBoxClip(); // shared by every copy
    return BuildAmmoBox(s, p, clip);
}

} // namespace Game
