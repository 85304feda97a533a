/*
 * Takes a bullet on the road from its first shot to its place in the gun's gear, and holds its
 * level record and template. Shots raise the power and pulse the model, while Update compares the
 * player's z with the bullet's and starts the collection once. From there a chain of timed tweens
 * carries the bullet to the gear and then into a slot, which gets the power near the end. The
 * collected flag is set before that chain starts and shuts out further shots and a second
 * collection.
 */
#include "game/world/collectables/BulletCollectable.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/GearController.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/common/ComponentExtension.h"
#include "kit/shell/Signals.h"

namespace Game {

// Only x is kept, so the pulse in Hit takes the scale as equal on all axes.
void BulletCollectable::Start() {
    Bullet::Start();
    _startScale = transform().localScale().x;
}

// Models repeat every ten powers: 3 shows index 2, 10 shows index 9 and 11 is back at index 0. The
// index is then held to the last model there is.
void BulletCollectable::ActivateBullet() {
    if (_powerValue <= 0) {
        ShowModel(-1);
        if (_zeroBullet) _zeroBullet->SetActive(true);
        return;
    }
    if (_zeroBullet) _zeroBullet->SetActive(false);
    const int index = int(std::fabs(_powerValue) - 1) % 10;
    ShowModel(std::min(index, modelCount() - 1));
}

// The cap limits the gain but never cuts a power already above it. With a cap of 10, 9 plus 3
// gives 10, while a bullet loaded at 12 stays at 12; a negative val changes nothing.
void BulletCollectable::AddPower(float val) {
    _powerValue = std::max(_powerValue, std::min(_powerValue + val, _maxBulletCount));
    ActivateBullet();
    SetTMP();
}

void BulletCollectable::Hit(float power) {
    using engine::Tweens;
    AddPower(power);
    // Both halves of the pulse aim at multiples of _startScale, not of the current scale, so a
    // shot that interrupts a pulse can't leave the bullet bigger for good.
    _scaleTween.Kill();
    engine::Sequence pulse = Tweens::NewSequence();
    pulse.Append(Tweens::Scale(transform(), _startScale * 1.2f, 0.1f).SetEase(engine::Ease::Linear));
    pulse.Append(Tweens::Scale(transform(), _startScale, 0.1f).SetEase(engine::Ease::Linear));
    _scaleTween = pulse;
    if (_hitParticle) _hitParticle->Emit(12);
    links.BulletHit();
}

void BulletCollectable::Update() {
    Bullet::Update();
    // A bullet of power 0 or less stays on the road until shots give it some.
    if (_isCollected || !_isInteractable || !(_powerValue > 0) || !links.InGame()) return;
    if (!_player) {
        PlayerBase* p = links.Player();
        if (!p) return;
        _player = &p->transform();
    }
    // Only z counts: with the offset of 2, a bullet at z 12 is taken once the player reaches z 10.
    if (transform().position().z - _player->position().z <= _collectOffset) Collect();
}

void BulletCollectable::Collect() {
    using engine::Tweens;
    _isCollected = true;
    GearController* gear = links.Gear();
    if (!gear) return;
    // The slot may be null; the bullet then still flies to the gear. A slot is marked full now,
    // about a second before LandInSlot gives it its power.
    CapacityGearPoint* slot = gear->GetCapacityGearPlace(_powerValue);
    if (slot) slot->Fullnes = true;
    _scaleTween.Kill();
    engine::Transform& self = transform();
    self.SetParent(gear->JumpPoint ? gear->JumpPoint : &gear->transform(), true);
    engine::Ref<CapacityGearPoint> slotRef(slot);
    _bulletCollectTween = Tweens::NewSequence();
    _bulletCollectTween.Append(Tweens::LocalMove(self, engine::Vector3(0), 0.4f).SetEase(engine::Ease::InOutCubic));
    _bulletCollectTween.Join(Tweens::LocalRotate(self, engine::Vector3(0), 0.3f).SetEase(engine::Ease::InOutCubic));
    // Runs when the 0.4 s move is done; with the 0.3 s pause, landing starts about 0.7 s after the
    // pickup.
    _bulletCollectTween.AppendCallback([this, slotRef] {
        Trellan::ComponentExtension::Delay(this, 0.3f, [this, slotRef] { LandInSlot(slotRef); });
    });
}

void BulletCollectable::LandInSlot(engine::Ref<CapacityGearPoint> slotRef) {
    using engine::Tweens;
    engine::Transform& self = transform();
    // Time has passed since the pickup, so the slot is looked up again through its reference;
    // without one the bullet lands on the gear.
    CapacityGearPoint* slot = slotRef.Get();
    GearController* gear = links.Gear();
    engine::Transform* into = slot ? &slot->transform() : (gear ? &gear->transform() : nullptr);
    if (into) self.SetParent(into, true);
    // This ends at 0.4 s, before the 0.6 s jump, so the slot's own bullet appears while this one
    // is still in the air. The signal carries whole bullets: a power of 3.7 is sent as 3.
    Tweens::Scale(self, 1.f, 0.4f).SetEase(engine::Ease::InOutCubic).OnComplete([this, slotRef] {
        CapacityGearPoint* s = slotRef.Get();
        if (!s) return;
        links.PlayRandom(Trellan::AudioClipType::BulletAdded);
        if (s->bullet) s->bullet->gameObject().SetActive(true);
        s->SetBullet(_powerValue);
        if (links.signalBus) links.signalBus->Fire(Trellan::GetBulletSignal{int(_powerValue)});
    });
    Tweens::LocalRotate(self, {0, -90, 0}, 0.6f).SetEase(engine::Ease::InOutCubic);
    // The longest of the three tweens, so the object is removed only after the slot has its power.
    Tweens::LocalJump(self, engine::Vector3(0), 5, 1, 0.6f).SetEase(engine::Ease::InOutCubic).OnComplete([this] {
        DestroyScale(gameObject(), 0.15f);
    });
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(BulletCollectable)
GR_ROAD_RECORD(CollectableBulletSL)

void CollectableBulletSL::VisitFields(FieldVisitor& v) { v.Float("PowerValue", PowerValue); }
void CollectableBulletSL::OnSave() { PowerValue = OnMarker<BulletCollectable>(Marker()).GetPower(); }
void CollectableBulletSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<BulletCollectable>(*this, obj).SetPower(PowerValue);
    SaveableLevelObject::OnSetTransform(obj, true);
}

// ---- the template ----------------------------------------------------------------
// A lone capsule with its power.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kBulletColor{1.f, 0.55f, 0.1f, 1.f};

GameObject* BuildRoadBullet(Scene& s, Transform* parent) {
    GameObject* go = Node(s, parent, "Collectable_Bullet");
    go->SetTag(std::string(Tags::TagCollectableStatic));
    AddStandingTrigger(*go, {0.6f, 1.f, 0.6f});
    auto* b = go->AddComponent<BulletCollectable>();
    GameObject* model = Node(s, &go->transform(), "Model");
    AddStandingMesh(*model, BuiltinMesh::Capsule, {0.35f, 0.8f, 0.35f}, kBulletColor);
    GameObject* zero = Node(s, &go->transform(), "ZeroBullet");
    AddStandingMesh(*zero, BuiltinMesh::Capsule, {0.35f, 0.8f, 0.35f}, {0.4f, 0.4f, 0.4f, 1.f});
    zero->SetActive(false);
    b->_zeroBullet = zero;
    b->_powerTMP = Label(s, &go->transform(), "Label", {0, 1.3f, 0}, 0.45f, kLabelColor);
    b->_hitParticle = AddBurst(s, &go->transform(), kBulletColor, "Hit");
    // The record's SetPower is separate from this cap, which AddPower applies to shots.
    b->SetMaxBulletCount(10);
    return go;
}

} // namespace

GameObject* BuildRoadBullet(Scene& s, Transform* p, const RoadKind&) { return BuildRoadBullet(s, p); }

} // namespace Game
