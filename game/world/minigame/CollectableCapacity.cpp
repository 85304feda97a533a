/*
 * Runs the capacity pickup from the first shot to the player's hand, and builds its template and
 * level record. Each hit sets a point in the clip up to which the cog may turn, and the clip's
 * events count the gears on the way. Once shot and reached by the player, the pickup jumps and
 * rolls to the active station, where CapacityGearMovement parks it on a gear point. MoveToHand
 * later brings it to the player and signals its gear count. The mover reads that count from the
 * pickup, so the pickup must outlive both moves.
 */
#include "game/world/minigame/CollectableCapacity.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/minigame/MiniGameTemplates.h"
#include "kit/shell/Signals.h"

namespace Game {

using engine::Ease;
using engine::Tweens;
using engine::Vector3;

// ---- display -------------------------------------------------------------------
void CollectableCapacityProgress::Calculate(float fill) {
    // The stored fill starts at -1, so a first call with 0 still reaches the bar.
    if (fill == _fill) return;
    _fill = fill;
    if (!_progressIMG) return;
    Vector3 s = _progressIMG->localScale();
    // Only the drawn scale is limited to 0..1; Fill() returns the value as it was given.
    s.x = std::clamp(fill, 0.f, 1.f);
    _progressIMG->SetLocalScale(s);
}

void CollectableCapacityProgress::SetGearCountTMP(int val) {
    if (!_gearCountTMP) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d / 10", val);
    _gearCountTMP->SetText(text);
}

// ---- pickup --------------------------------------------------------------------
void CollectableCapacity::Start() {
    CollectableAnimated::Start();
    // The listener id doubles as a flag: 0 means none, so a second Start adds no second listener
    // and no gear is counted twice.
    if (_animator && !_gearListener) {
        _listened.Reset(_animator);
        _gearListener =
            _animator->AddEventListener(kActivateGearEvent, [this](const engine::AnimationEvent&) { EventActivateGear(); });
    }
    if (_collectableCapacityProgress) _collectableCapacityProgress->SetGearCountTMP(0);
}

void CollectableCapacity::OnDestroy() {
    // Removes the listener from the animator it was added to, which _listened remembers apart from
    // _animator. The callback holds this component's pointer, so it must not stay registered after
    // the component is gone.
    if (engine::Animator* a = _listened.Get(); a && _gearListener) a->RemoveEventListener(_gearListener);
    _gearListener = 0;
}

void CollectableCapacity::Hit(float power, Vector3 pos) {
    if (Dead) return;
    _isHit = true;
    _currentHealt = std::clamp(_currentHealt - power, 0.f, std::max(_healt, 0.f));
    // The share of health lost becomes the clip time to run to. With health 10, a hit of 3 leaves
    // 7 and gives 0.3, which takes in the events at 0.05, 0.15 and 0.25: three gears. Zero health
    // would divide by zero, so the first hit runs the whole clip instead.
    _targetFrame = _healt == 0 ? 1.f : 1.f - std::clamp(_currentHealt / _healt, 0.f, 1.f);
    PlayHitParticle(pos);
    PlaySoundHit();
    links.VibrateLight();
    SetAnimationSpeed(AnimationPlayStates::Forward);
    // The label keeps the full health: it is the pickup's size, not its damage.
    if (_currentHealt <= 0) Dead = true;
}

void CollectableCapacity::FixedUpdate() {
    if (!_animationStart) return;
    const float t = AnimationTime();
    if (_collectableCapacityProgress) _collectableCapacityProgress->Calculate(t);
    // Past the end of the clip no gear is left to add, so the pickup also stops taking hits.
    if (t > 1) {
        SetAnimationSpeed(AnimationPlayStates::Stop);
        Dead = true;
    }
    // Dead is not tested here, so the clip still runs to its target after the last hit and the
    // final gears are counted.
    if (t >= _targetFrame) SetAnimationSpeed(AnimationPlayStates::Stop);
}

void CollectableCapacity::EventActivateGear() {
    _activateIndex += 1;
    if (_hitParticle2) _hitParticle2->Emit(8);
    if (_collectableCapacityProgress) _collectableCapacityProgress->SetGearCountTMP(_activateIndex);
}

// Collected as the player passes it, however far to the side.
void CollectableCapacity::Update() {
    // A pickup that was not shot is left on the road, since there are no gears to collect.
    if (!_isHit || _isCollected || !links.InGame()) return;
    PlayerBase* player = links.Player();
    if (!player) return;
    // Only the distance along z counts. With the offset of 2, a pickup at z 12 is collected once
    // the player reaches z 10; one already behind gives a negative distance and passes too.
    if (transform().position().z - player->transform().position().z <= _collectOffset) Collect();
}

void CollectableCapacity::Collect() {
    // Set before anything else, so Update cannot start a second collection and CanTakeHit refuses
    // further shots, even when there is no station to go to.
    _isCollected = true;
    if (_collectableCapacityProgress) _collectableCapacityProgress->Hide();
    MiniGameBase* station = MiniGameManager::ActiveStation(runtime());
    if (!station) return; // stays where it is
    engine::Transform& root = RootTransform();
    const Vector3 conveyor = station->ConveyorPoint().position();
    const Vector3 at = root.position();
    Tweens::Rotate(root, Vector3(0), kJumpTime).SetEase(Ease::InOutCubic);
    // The jump lands on the conveyor's line but keeps the pickup's own z plus the offset, so it
    // comes down ahead of where it stood and rolls the rest of the way.
    Tweens::Jump(root, {conveyor.x, conveyor.y + 1.1f, at.z + _zOffset}, 3.f, 1, kJumpTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] {
            // Looked up again on landing, because the active station may have changed during the
            // jump. With no station the target is the pickup's own z and it stays in place.
            MiniGameBase* target = MiniGameManager::ActiveStation(runtime());
            const float z = target ? target->ConveyorPoint().position().z : RootTransform().position().z;
            // Speed based, so the time follows from the distance: 26 units at speed 13 take 2
            // seconds.
            Tweens::MoveZ(RootTransform(), z, _speed)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .SetLink(this)
                .OnComplete([this] {
                    MiniGameBase* arrived = MiniGameManager::ActiveStation(runtime());
                    if (arrived && arrived->MiniParticle()) arrived->MiniParticle()->Emit(16);
                    if (_capacityGearMovement) _capacityGearMovement->Move();
                });
        });
}

// ---- mover ---------------------------------------------------------------------
void CapacityGearMovement::Move() {
    MiniGameBase* station = MiniGameManager::ActiveStation(runtime());
    if (!station || !_collectableCapacity) return;
    GearPoint* point = station->GetGearPoint();
    if (!point) return; // the station is full: the pickup stays on the conveyor
    // The gear count is final here: the pickup was marked collected before it left the road, so no
    // new hit can raise the target.
    station->SetCapacityCount(_collectableCapacity->GetGearCount());
    station->MiniGameActive = true;
    // Marks the point as taken and leaves this mover on it, so that the point leads back to the
    // pickup parked there.
    point->Fullness = true;
    point->CGMovement = this;
    // Kept for MoveToHand, which must report to the station the pickup was parked on, whichever
    // one is active by then.
    _station.Reset(station);
    engine::Transform& t = _capacityParent ? *_capacityParent : _collectableCapacity->RootTransform();
    // Parenting comes before the tweens because they work in local space: local zero is then the
    // gear point itself, or the station's origin when the point has no transform.
    t.SetParent(point->Point ? point->Point : &station->transform(), true);
    Tweens::LocalRotate(t, Vector3(0), 0.45f).SetEase(Ease::OutQuart);
    // In the template this component sits on the body, so its parent is the holder, which gets its
    // own turn while the root above it is levelled. The check avoids two rotation tweens on one
    // transform when the parent is what travels.
    if (engine::Transform* parent = transform().parent(); parent && parent != &t)
        Tweens::LocalRotate(*parent, {0, 90.f, 90.f}, 0.45f).SetEase(Ease::OutQuart);
    // The label showed health until now; on landing it switches to the number of gears gained. The
    // handle is kept so that MoveToHand can stop a parking jump still under way.
    _moveTween = Tweens::LocalJump(t, Vector3(0), 7.f, 1, 0.65f).SetEase(Ease::OutQuart).OnComplete([this] {
        engine::WorldText* label = _collectableCapacity->_healtTMP;
        if (!label) return;
        char text[16];
        std::snprintf(text, sizeof text, "%d", _collectableCapacity->GetGearCount());
        label->SetText(text);
        label->gameObject().SetActive(true);
    });
}

void CapacityGearMovement::MoveToHand(int, bool lastOne) {
    if (!_collectableCapacity) return;
    if (engine::WorldText* label = _collectableCapacity->_healtTMP) label->gameObject().SetActive(false);
    PlayerBase* player = links.Player();
    engine::Transform& t = _capacityParent ? *_capacityParent : _collectableCapacity->RootTransform();
    // Without a player the pickup keeps its present parent and the jump ends at that parent's
    // origin; the gears are still signalled.
    if (player) t.SetParent(&player->transform(), true);
    Tweens::LocalRotate(t, Vector3(0), 0.5f).SetEase(Ease::OutQuart);
    Tweens::Scale(t, 0.75f, 0.5f).SetEase(Ease::OutQuart);
    // Both jumps drive the same local position, so the parking one has to end before this one
    // starts.
    _moveTween.Kill();
    _moveTween = Tweens::LocalJump(t, Vector3(0), 7.f, 1, 0.85f).SetEase(Ease::OutQuart).OnComplete([this, lastOne] {
        links.VibrateLight();
        engine::Transform& travelling = _capacityParent ? *_capacityParent : _collectableCapacity->RootTransform();
        const int gears = _collectableCapacity->GetGearCount();
        if (links.signalBus) {
            links.signalBus->Fire(Trellan::OnCapacityChangedSignal{gears, false});
            links.signalBus->Fire(Trellan::MagazineUpgradedSignal{gears});
        }
        // Read before the removal begins, because in the template this component lives below the
        // object being destroyed.
        MiniGameBase* station = _station.Get();
        DestroyScale(travelling.gameObject(), 0.15f);
        // Only the last pickup reports, and only after its gears have been signalled.
        if (lastOne && station) station->LastInHand();
    });
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CollectableCapacity)
GR_ROAD_RECORD(CollectableCapacitySL)

void CollectableCapacitySL::VisitFields(FieldVisitor& v) {
    v.Float("Healt", Healt);
    v.Transform("Position", Position);
}
void CollectableCapacitySL::OnSave() {
    CollectableCapacity& c = OnMarker<CollectableCapacity>(Marker());
    Healt = c.Healt();
    // Replaces what SaveTransform stored: the marker's object may be a child, while the record has
    // to describe the root in world space.
    TransformVariables = WorldPlacement(c.RootTransform());
}
void CollectableCapacitySL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    CollectableCapacity& c = OnBuilt<CollectableCapacity>(*this, obj);
    c.SetHealt(Healt);
    // The matching step to OnSave. Load has already applied the same numbers as a local placement,
    // so this must come later to put the root at its saved world position.
    ApplyWorldPlacement(c.RootTransform(), TransformVariables);
}

// ---- the template ----------------------------------------------------------------
// A teal cog standing across the road with its health over it.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

// Ten gears over the clip, one every tenth.
std::shared_ptr<const engine::AnimatorController> CogClip() {
    // Built once and shared by every pickup; the turning speed is a parameter, so each animator
    // can run or stop on its own.
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimatorController>("Capacity");
        // Starts at 0, so the cog stands still until a hit sets the speed.
        c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
        auto& state = c->AddLayer("Base").AddState("Turn", 0.8f);
        state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
        // The events sit in the middle of each tenth, from 0.05 to 0.95, so none falls on the
        // start or the end of the clip.
        for (int i = 0; i < 10; ++i) state.AddEvent((float(i) + 0.5f) / 10.f, CollectableCapacity::kActivateGearEvent);
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return clip;
}

} // namespace

// Builds root, holder, body and model as a chain, with the label and the progress display directly
// under the root. The holder can therefore turn on the gear point without turning the texts, while
// everything still travels with the root.
GameObject* BuildCapacity(Scene& s, Transform* p, const RoadKind&) {
    GameObject* root = Node(s, p, "Collectable_Capacity");
    GameObject* holder = Node(s, &root->transform(), "Holder");
    GameObject* body = Node(s, &holder->transform(), "Capacity");
    body->SetTag(std::string(Tags::TagCollectableCapacity));
    AddStandingTrigger(*body, {1.3f, 1.3f, 0.5f});
    // The cog faces the player.
    GameObject* model = Node(s, &body->transform(), "Model", {0, 0.65f, 0});
    // The gear mesh is thin along y; a quarter turn about x points that thin side along the road.
    model->transform().SetLocalEulerAngles({90.f, 0, 0});
    AddMesh(*model, BuiltinMesh::Gear, {1.2f, 0.3f, 1.2f}, kCogColor);
    auto* c = body->AddComponent<CollectableCapacity>();
    c->SetRootTransform(root);
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(CogClip());
    c->_animator = animator;
    c->_healtTMP = Label(s, &root->transform(), "Label", {0, 1.7f, 0}, 0.5f, kLabelColor);
    c->_hitParticle = AddBurst(s, &body->transform(), kCogColor, "Hit");
    c->_hitParticle2 = AddBurst(s, &body->transform(), kLabelColor, "Gear");
    GameObject* progress = Node(s, &root->transform(), "Progress", {0, 2.3f, 0});
    auto* display = progress->AddComponent<CollectableCapacityProgress>();
    AddMesh(*progress, BuiltinMesh::Cube, {1.f, 0.12f, 0.05f}, Color{0.1f, 0.1f, 0.1f, 1.f});
    // Set slightly towards lower z, the side the player comes from, so the bar's back does not
    // cover it.
    GameObject* fill = Node(s, &progress->transform(), "Fill", {0, 0, -0.03f});
    AddMesh(*fill, BuiltinMesh::Cube, {1.f, 0.1f, 0.05f}, kCogColor);
    // Starts empty; Calculate later changes only x, so y and z keep the values given here.
    fill->transform().SetLocalScale({0, 1, 1});
    display->_progressIMG = &fill->transform();
    display->_gearCountTMP = Label(s, &progress->transform(), "Count", {0, 0.3f, 0}, 0.35f, kLabelColor);
    c->_collectableCapacityProgress = display;
    auto* mover = body->AddComponent<CapacityGearMovement>();
    mover->_collectableCapacity = c;
    mover->_capacityParent = &root->transform();
    c->_capacityGearMovement = mover;
    return root;
}

} // namespace Game
