/*
 * Counts a barrel's hit points down and, at zero, passes its damage on to what stands in its blast
 * zone. The record's OnLoad hands over health and damage, Start copies the health and subscribes
 * to the zone's enter and exit signals, and these keep _hitList in step with the objects inside.
 * Hit serves projectiles and other barrels' blasts alike; the hit that empties the barrel makes
 * Explode walk that list. SetData has to come before Start, which reads the total once.
 */
#include "game/world/enemies/ExplosiveBarrel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/CameraManager.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/platforms/RiserPlatform.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void ExplosiveBarrel::Start() {
    _currentHP = _totalHP;
    ShowWhole(_healtTMP, _currentHP);
    // Without a listener the barrel can still be shot and go off, but its list stays empty and the
    // blast strikes nothing.
    if (!_triggerListener) return;
    _hitList.reserve(8);
    _eventLinks.Add(
        _triggerListener, _triggerListener->OnTriggerEnterSignal,
        [this](Trellan::TriggerListener&, engine::Collider& other) { _hitList.emplace_back(&other.gameObject()); });
    // An exit drops one entry, the first that matches, so an object that entered twice stays
    // listed until it has left twice.
    _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerExitSignal,
                    [this](Trellan::TriggerListener&, engine::Collider& other) {
                        engine::GameObject* go = &other.gameObject();
                        auto it = std::find_if(_hitList.begin(), _hitList.end(),
                                               [go](const auto& r) { return r.Get() == go; });
                        if (it != _hitList.end()) _hitList.erase(it);
                    });
}

void ExplosiveBarrel::OnDestroy() { StopListening(); }

void ExplosiveBarrel::StopListening() { _eventLinks.Clear(); }

void ExplosiveBarrel::Hit(float power, engine::Vector3 pos) {
    if (_currentHP < 1) return;
    PlayBurstAt(_hitParticle, pos);
    // With 3 points left a hit of 5 gives -2, which the clamp raises to 0. The value is stored
    // before Explode runs, so a neighbour that goes off in turn finds this barrel spent and skips
    // it, which ends the chain.
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, _totalHP);
    ShowWhole(_healtTMP, _currentHP);
    if (_currentHP < 1) Explode();
}

void ExplosiveBarrel::Explode() {
    if (_exploded) return;
    _exploded = true;
    if (_explosionParticle) {
        // The burst leaves the barrel for the barrel's parent first; as a child it would shrink
        // away with the barrel below.
        _explosionParticle->transform().SetParent(transform().parent(), true);
        _explosionParticle->Emit(40);
    }
    if (links.cameraManager) links.cameraManager->SetShake(1.f, 0.5f, 0.5f);
    // A chained barrel goes off inside this loop. Exits only arrive on the physics
    // step, so the list holds still while it runs.
    for (size_t i = 0; i < _hitList.size(); ++i) {
        // A reference can come back null by now, and the barrel's own body can be on the list,
        // since its tag is one the blast listens for.
        engine::GameObject* go = _hitList[i].Get();
        if (!go || go == &gameObject()) continue;
        // The riser platform has a kill routine of its own for blasts.
        if (auto* riser = go->GetComponent<RiserPlatform>()) {
            riser->Kill(float(_damage), go->transform().position());
            continue;
        }
        IHit* target = go->GetComponent<IHit>();
        if (!target) continue;
        // What a shot would fly through (a cylinder still on its riser) the blast spares too.
        if (auto* shot = dynamic_cast<IProjectileTarget*>(target); shot && !shot->CanTakeHit()) continue;
        // Distance plays no part: each target takes the full damage, struck at its own position.
        target->Hit(float(_damage), go->transform().position());
    }
    // The list has done its work, so the enter and exit handlers go before the barrel starts to
    // shrink. OnDestroy clears the links once more for a barrel that never went off.
    StopListening();
    DisableScale(gameObject(), kShrinkTime);
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(ExplosiveBarrel)
GR_ROAD_RECORD(ExplosiveBarrelSL)

void ExplosiveBarrelSL::VisitFields(FieldVisitor& v) {
    v.Int("Health", Health);
    v.Int("Damage", Damage);
}
void ExplosiveBarrelSL::OnSave() {
    // GetData gives the total hit points, not what is left of them.
    auto [hp, damage] = OnMarker<ExplosiveBarrel>(Marker()).GetData();
    Health = hp;
    Damage = damage;
}
void ExplosiveBarrelSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ExplosiveBarrel>(*this, obj).SetData(Health, Damage);
}

// ---- the template ----------------------------------------------------------------
// The barrel: an orange drum with a yellow band.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kBarrelColor{1.f, 0.45f, 0.1f, 1.f};
const Color kBandColor{1.f, 0.9f, 0.2f, 1.f};

// A body standing on the origin: mesh, trigger and the tag projectiles route by.
GameObject* StandingBody(Scene& s, Transform* parent, std::string name, const Look& look, std::string_view tag) {
    GameObject* go = Node(s, parent, std::move(name));
    go->SetTag(std::string(tag));
    AddStandingMesh(*go, look.mesh, look.size, look.color);
    AddStandingTrigger(*go, look.size);
    return go;
}

} // namespace

GameObject* BuildBarrel(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = StandingBody(s, p, "Barrel", {BuiltinMesh::Cylinder, kBarrelColor, {0.9f, 1.2f, 0.9f}}, Tags::TagExplosiveBarrel);
    Part(s, &go->transform(), "Band", BuiltinMesh::Cylinder, {0.95f, 0.18f, 0.95f}, Material(kBandColor), {0, 0.6f, 0});
    auto* b = go->AddComponent<ExplosiveBarrel>();
    b->_healtTMP = Label(s, &go->transform(), "Label", {0, 1.6f, 0}, 0.45f, kLabelColor);
    b->_hitParticle = AddBurst(s, &go->transform(), kBarrelColor, "Hit");
    b->_explosionParticle = AddBurst(s, &go->transform(), kBandColor, "Explosion");
    // The blast reaches what stands around the barrel; its kinematic body lets it see
    // objects that have none.
    GameObject* blast = Node(s, &go->transform(), "Blast");
    // Five units wide and deep and centred one unit up, the zone reaches 2.5 to each side and from
    // 0 to 2 in height.
    AddTrigger(*blast, {5.f, 2.f, 5.f}, {0, 1.f, 0});
    auto* body = blast->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    b->_triggerListener = ListenFor(*blast, {Tags::TagEnemy, Tags::TagExplosiveBarrel, Tags::TagThief,
                                              Tags::TagRiserPlatform, Tags::TagCollectableCapacity,
                                              Tags::TagCollectableFracture, Tags::TagCollectableRulo,
                                              Tags::TagShootBlock, Tags::TagCalendarBoss});
    return go;
}

} // namespace Game
