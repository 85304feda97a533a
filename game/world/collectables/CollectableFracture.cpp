/*
 * Runs a breakable object made of layers, the pieces it drops, its level record and its template.
 * A hit lowers the health, sets how far the current layer's clip may run and drops pieces in
 * proportion to the damage dealt. When the clip ends, its event counts the layer, and the object
 * is refilled in the next colour. Pieces come from a pool, lie on the road for a while, fly to the
 * needle or gear, add their years there and go back to the pool. The record's values must be set
 * before Start, which reads them.
 */
#include "game/world/collectables/CollectableFracture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/PrefabPool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/CameraManager.h"
#include "game/player/gun/GearController.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/common/ComponentExtension.h"

namespace Game {

// ---- piece ---------------------------------------------------------------------
void FracturePart::Launch() {
    // The fly shrinks the piece: a reused one takes back the template's scale.
    if (_launched) transform().SetLocalScale(_restScale);
    else _restScale = transform().localScale();
    _launched = true;
    if (_rbody) {
        // Fly leaves a piece kinematic, so a reused one has to be handed back to physics, and rid
        // of its old speed, before the push.
        _rbody->isKinematic = false;
        _rbody->ResetVelocity();
        _rbody->AddForce({0, 0, -kPush}, engine::ForceMode::Impulse);
    }
    Trellan::ComponentExtension::Delay(this, kFlyWait, [this] { Fly(); });
}

void FracturePart::SetColor(const engine::Color& c) {
    if (_meshRenderer) _meshRenderer->material().SetColor(c);
}

// Physics is switched off first so that it doesn't work against the tweens. The years are added
// when the flight ends, not when the piece drops, and a piece with no target shrinks on the spot
// and still counts.
void FracturePart::Fly() {
    using engine::Tweens;
    if (_rbody) _rbody->isKinematic = true;
    engine::Transform& self = transform();
    engine::Transform* to = target.Get();
    auto done = [this] {
        links.AddGunYears(CollectValue);
        runtime().Service<engine::PrefabPool>().Give(gameObject());
    };
    if (!to) {
        _jumpTween = Tweens::Scale(self, 0.f, kFlyTime).SetEase(engine::Ease::InOutCubic).OnComplete(done);
        return;
    }
    // From here positions are local to the target, so the path ends on it even if it moves during
    // the flight. The midpoint is halfway and 1.5 higher: from (4, 0, 6) it is (2, 1.5, 3).
    self.SetParent(to, true);
    const engine::Vector3 from = self.localPosition();
    const engine::Vector3 mid = from * 0.5f + engine::Vector3(0, 1.5f, 0);
    Tweens::LocalPath(self, {mid, engine::Vector3(0)}, kFlyTime, engine::PathType::CatmullRom)
        .SetEase(engine::Ease::InOutCubic);
    // The scale is read after the change of parent, so it is relative to the target. The path
    // takes the same time; only this tween carries the callback, so the years are added once.
    _jumpTween = Tweens::Scale(self, self.localScale() / 18.f, kFlyTime).SetEase(engine::Ease::InOutCubic).OnComplete(done);
}

// ---- breakable -----------------------------------------------------------------
void CollectableFracture::Construct(PickupLinks injected, engine::di::Optional<CameraManager> cameraManager,
                                    engine::di::Optional<IEvolveNeedle> needleSource) {
    // The camera and needle source are replaced only when one is bound, so a value set earlier
    // survives.
    CollectableAnimated::Construct(injected);
    if (cameraManager) _cameraManager = cameraManager;
    if (needleSource) _needleSource = needleSource;
}

// A missing renderer or an index outside the list leaves the colour alone, so a template without
// materials keeps the colours it was built with.
void CollectableFracture::Paint(engine::MeshRenderer* r, int index) const {
    if (r && index >= 0 && size_t(index) < _materials.size()) r->material().SetColor(_materials[size_t(index)]);
}

void CollectableFracture::Start() {
    CollectableAnimated::Start();
    _totalFrame = 30;
    // The layer restarts from the record's index, and the inside cube already shows the colour
    // that comes next. With four colours and a start of 3, the outside has colour 3 and the inside
    // colour 0.
    _materialIndex = _startMaterial;
    Paint(_insideMesh, NextMaterial(_materialIndex));
    if (_endBrickParticle && size_t(_materialIndex) < _materials.size())
        _endBrickParticle->settings.color = _materials[size_t(_materialIndex)];
    for (engine::MeshRenderer* r : _fracturePartsMesh) Paint(r, _materialIndex);
    Paint(_globeSphere, _materialIndex);
    // Every piece this object can drop is made now, with the level, not in play:
    // about one a point of health, and a spare for the rounding of a last hit.
    if (!_fractures.empty() && _healt > 0) {
        // A health of 10.5 gives 11 + 2 = 13 pieces. The limit of 10000 bounds the memory and
        // keeps the conversion to an integer in range.
        const size_t pieces = size_t(std::ceil(std::min(_healt, 1e4f))) + 2;
        auto& pool = runtime().Service<engine::PrefabPool>();
        // The total is shared out over the piece templates, rounded up: 13 pieces over 3 templates
        // reserve 5 of each.
        for (const auto& piece : _fractures)
            pool.Reserve(piece, (pieces + _fractures.size() - 1) / _fractures.size(), *this, links.LevelRoot(*this));
        // They all may fly to the needle at once.
        if (engine::Transform* needle = PieceTarget()) needle->ReserveChildren(size_t(needle->childCount()) + pieces);
    }
    // The listener is added once, and the animator it was added to is remembered so that OnDestroy
    // removes it from that same one.
    if (_animator && !_eventListener) {
        _listened.Reset(_animator);
        _eventListener = _animator->AddEventListener(kAnimationEndEvent,
                                                     [this](const engine::AnimationEvent&) { EventOnAnimationEnd(); });
    }
}

// The callback holds a plain pointer to this object, so it must not outlive it on an animator that
// is still there.
void CollectableFracture::OnDestroy() {
    if (engine::Animator* a = _listened.Get(); a && _eventListener) a->RemoveEventListener(_eventListener);
    _eventListener = 0;
}

// Replaces the base version, which marks the object dead when the clip passes its end. Here the
// clip ends once for every layer, and only health decides death.
void CollectableFracture::FixedUpdate() {
    if (_animationStart && AnimationTime() >= _targetFrame) SetAnimationSpeed(AnimationPlayStates::Stop);
}

void CollectableFracture::Hit(float power, engine::Vector3 pos) {
    using engine::Tweens;
    if (Dead) return;
    // Damage beyond the health left doesn't count: a hit of 5 on 3 health deals 3, and pieces drop
    // for 3.
    const float d = _currentHealt - power;
    const float dealt = d < 0 ? _currentHealt : power;
    _currentHealt = std::clamp(d, 0.f, std::max(_healt, 0.f));

    // An object of no health is whole layers at once rather than a division by zero.
    const float broken = _healt > 0 ? 1 - _currentHealt / _healt : 1.f;
    // Progress is counted in layers: with health 100 and 4 layers, a first hit of 30 gives 0.3 * 4
    // = 1.2. While no layer is finished, the divisor of 999 leaves that as it is, so the clip runs
    // to its end and LayerEnd keeps the 0.2. With 2 layers finished, a progress of 2.6 gives 0.6.
    const float progress = broken * float(_fractureCount);
    _targetFrame = std::fmod(progress, _currentFractureCount <= 0 ? 999.f : float(_currentFractureCount));
    // A remainder of 0 would stop the clip at once. With one layer finished and a progress of
    // exactly 2, the second layer has to play right through, so the target is 1.
    if (_targetFrame == 0) _targetFrame = 1;

    SetHealtTMP();
    DropPieces(dealt, pos);
    if (_cameraManager) _cameraManager->SetShake(0.5f, 0.5f, 0.5f);
    // Rewinding puts the scale back before the old shake is dropped; otherwise quick shots would
    // each start from a distorted size, and the errors would add up.
    _scaleTween.Rewind();
    _scaleTween.Kill();
    _scaleTween = Tweens::ShakeScale(transform(), 0.25f, 0.1f, 1, 5).SetEase(engine::Ease::Linear);
    PlayHitParticle(pos);
    links.VibrateLight();
    PlaySoundHit();
    SetAnimationSpeed(AnimationPlayStates::Forward);

    if (_currentHealt <= 0) {
        Dead = true;
        HideHealthLabel();
        // In the template this object sits inside a holder, which is what goes; an object without
        // a parent goes by itself.
        engine::Transform* parent = transform().parent();
        DisableScale(parent ? parent->gameObject() : gameObject(), 0.35f);
    }
}

// Tried in order: the needle set by hand, the one from the source, the gear's jump point, the gear
// itself. Null is a valid answer, and the pieces then shrink where they lie.
engine::Transform* CollectableFracture::PieceTarget() {
    if (EvolveNeedle) return EvolveNeedle;
    if (_needleSource)
        if (engine::Transform* needle = _needleSource->GetNeedle()) return needle;
    GearController* gear = links.Gear();
    return gear ? (gear->JumpPoint ? gear->JumpPoint : &gear->transform()) : nullptr;
}

// Pieces are rounded, not truncated, and the fraction is still carried: a damage of
// 1.6 drops 2 pieces and keeps 0.6 for the next hit.
void CollectableFracture::DropPieces(float val, const engine::Vector3& pos) {
    // The remainder is stored before the early return, so small hits add up: 0.3 drops nothing,
    // and a second 0.3 makes 0.6, which drops one piece. Exact halves round to the even number by
    // default, so 2.5 gives 2.
    const float v = remainder + val;
    remainder = std::fmod(v, 1.f);
    const int n = int(std::nearbyint(v));
    if (_fractures.empty() || n <= 0) return;
    engine::Transform* root = links.LevelRoot(*this);
    engine::Transform* needle = PieceTarget();
    engine::Runtime& rt = runtime();
    auto& pool = rt.Service<engine::PrefabPool>();
    engine::Random& random = rt.Service<engine::Random>();
    for (int i = 0; i < n; ++i) {
        // Piece templates take turns, and a piece the pool can't give is skipped.
        engine::GameObject* go = pool.Take(_fractures[size_t(i) % _fractures.size()], root);
        if (!go) continue;
        // Scatters the pieces up to 1.5 to either side and up to 3 towards lower z, at the height
        // of the hit.
        const engine::Vector3 at = pos + engine::Vector3{random.Range(-1.5f, 1.5f), 0, random.Range(-3.f, 0.f)};
        go->transform().SetPositionAndRotation(at, engine::Quaternion(1, 0, 0, 0));
        // All that Fly needs is filled in before Launch. A reused piece still holds the values of
        // its last drop, so each field has to be set again.
        if (auto* piece = go->GetComponent<FracturePart>()) {
            piece->CollectValue = _evolveValuePerCube;
            piece->links = links;
            piece->target.Reset(needle);
            if (size_t(_materialIndex) < _materials.size()) piece->SetColor(_materials[size_t(_materialIndex)]);
            piece->Launch();
        }
    }
}

// With a layer count of 3, the first three clip ends go on to LayerEnd and a fourth does nothing.
// The colour index moves on after LayerEnd, because the burst there takes the colour of the layer
// just broken; with an inside mesh, the refill runs later and finds the new index.
void CollectableFracture::EventOnAnimationEnd() {
    _currentFractureCount += 1;
    if (_fractureCount < _currentFractureCount) return;
    if (_fracturePartsHolder) _fracturePartsHolder->SetActive(false);
    LayerEnd();
    _materialIndex = _materials.empty() ? 0 : NextMaterial(_materialIndex);
}

void CollectableFracture::LayerEnd() {
    using engine::Tweens;
    if (_hitParticle) _hitParticle->Emit(12);
    if (_endBrickParticle) {
        if (size_t(_materialIndex) < _materials.size())
            _endBrickParticle->settings.color = _materials[size_t(_materialIndex)];
        _endBrickParticle->Emit(20);
    }
    // Keeps only the damage that reaches into the next layer: a target of 1.2 becomes 0.2, and a
    // target of 1 becomes 0, so the new layer stays whole.
    _targetFrame = std::fmod(_targetFrame, 1.f);
    // Restarts the clip from the beginning before the parts are shown again, so the new layer
    // appears unbroken. The inside cube returns to the 0.8 scale it has in the template.
    auto refill = [this] {
        if (_animator) _animator->Play(kStateName, 0, 0.f);
        for (engine::MeshRenderer* r : _fracturePartsMesh) Paint(r, _materialIndex);
        Paint(_globeSphere, _materialIndex);
        if (_insideMesh) {
            Paint(_insideMesh, NextMaterial(_materialIndex));
            _insideMesh->transform().SetLocalScale(engine::Vector3(0.8f));
        }
        if (_fracturePartsHolder) _fracturePartsHolder->SetActive(true);
    };
    // The inside cube punches for 0.2 s before the refill. The link ties the tween to this object,
    // which the callback uses.
    if (_insideMesh)
        Tweens::PunchScale(_insideMesh->transform(), engine::Vector3(0.2f), 0.2f, 1, 0.1f)
            .SetEase(engine::Ease::Linear)
            .SetLink(this)
            .OnComplete(refill);
    else
        refill();
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CollectableFracture)
GR_ROAD_RECORD(CollectableFractureSL)

void CollectableFractureSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Int("FractureCount", FractureCount);
    v.Float("EvolveValPerCube", EvolveValPerCube);
    v.Int("MaterialIndex", MaterialIndex);
    v.Transform("ParentTransform", ParentTransform);
}
void CollectableFractureSL::OnSave() {
    GameObject& marker = Marker();
    // Saves the starting colour index, not the current one, and the placement of the parent, since
    // OnLoad places the whole built object and not the part inside it.
    CollectableFracture* f = marker.GetComponent<CollectableFracture>();
    if (!f) throw LevelSaveError("no CollectableFracture on the marked object");
    CollectableFractureDatas d = f->GetDatas();
    Health = d.healt;
    FractureCount = d.fractureCount;
    EvolveValPerCube = d.evolveValuePerCube;
    MaterialIndex = d.materialIndex;
    ParentTransform = WorldPlacement(ParentOf(marker));
}
void CollectableFractureSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    CollectableFracture& f = OnBuilt<CollectableFracture>(*this, obj);
    // With the template's four colours, indices 0 to 3 pass. A bad index stops the load before the
    // object is placed.
    if (!f.SetDatas(Health, FractureCount, EvolveValPerCube, MaterialIndex))
        throw LevelLoadError(std::string(ClassName()) + ": MaterialIndex " + std::to_string(MaterialIndex) +
                             " is out of range (the template has " + std::to_string(f.Materials().size()) +
                             " materials)");
    ApplyWorldPlacement(obj.transform(), ParentTransform);
}

// ---- the template ----------------------------------------------------------------
// A layered cube in a glass globe.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kCylinderColor{1.f, 0.8f, 0.15f, 1.f};

std::shared_ptr<const engine::AnimatorController> FractureClip() {
    auto c = std::make_shared<engine::AnimatorController>("Fracture");
    // The speed starts at 0, so the clip stands still until a hit sets it to 1. The event at the
    // end is what moves the object to its next layer.
    c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
    auto& state = c->AddLayer("Base").AddState(CollectableFracture::kStateName, 0.5f);
    state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
    state.AddEvent(1.f, CollectableFracture::kAnimationEndEvent);
    return c;
}

engine::Prefab FracturePiece() {
    return engine::Prefab{"FracturePart", [](Scene& s, Transform* parent) {
                              GameObject* go = Node(s, parent, "FracturePart");
                              auto* part = go->AddComponent<FracturePart>();
                              part->_meshRenderer = AddStandingMesh(*go, BuiltinMesh::Cube, Vector3(0.25f), kCylinderColor);
                              (void)part->_meshRenderer->material(); // its own colour from the start, not at the first drop
                              part->_rbody = go->AddComponent<engine::Rigidbody>();
                              auto* box = go->AddComponent<engine::BoxCollider>();
                              box->SetSize(Vector3(0.25f));
                              // Raised by half of the 0.25 height, so the bottom of the box is
                              // level with the piece's origin.
                              box->SetCenter({0, 0.125f, 0});
                              return go;
                          }};
}

GameObject* BuildFracture(Scene& s, Transform* parent, const std::shared_ptr<const engine::AnimatorController>& clip,
                          const std::shared_ptr<const engine::Prefab>& piece) {
    // The outer node holds no component of its own; it is what the record places and what is taken
    // away on death. The tag, trigger and breakable go on the node inside it.
    GameObject* holder = Node(s, parent, "Collectable_Fracture");
    GameObject* body = Node(s, &holder->transform(), "Fracture");
    body->SetTag(std::string(Tags::TagCollectableFracture));
    AddStandingTrigger(*body, {1.4f, 1.4f, 1.4f});
    auto* f = body->AddComponent<CollectableFracture>();
    f->SetMaterials({{0.95f, 0.3f, 0.3f, 1.f}, {0.3f, 0.8f, 0.95f, 1.f}, {0.95f, 0.85f, 0.25f, 1.f}, {0.6f, 0.4f, 0.95f, 1.f}});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(clip);
    f->_animator = animator;
    GameObject* globe = Node(s, &body->transform(), "Globe");
    f->_globeSphere = AddStandingMesh(*globe, BuiltinMesh::Sphere, Vector3(1.5f), {1.f, 1.f, 1.f, 0.25f});
    GameObject* inside = Node(s, &body->transform(), "Inside", {0, 0.2f, 0});
    inside->transform().SetLocalScale(Vector3(0.8f));
    f->_insideMesh = AddStandingMesh(*inside, BuiltinMesh::Cube, Vector3(1.f), kCylinderColor);
    GameObject* parts = Node(s, &body->transform(), "Parts");
    f->_fracturePartsHolder = parts;
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows: parts 0 and 1 sit at height 0.15, parts 2 and 3 at 0.75, with
        // even ones at x -0.3 and odd ones at 0.3. The integer division i / 2 picks the row.
        GameObject* p = Node(s, &parts->transform(), "Part", {(i % 2 ? 0.3f : -0.3f), 0.15f + 0.6f * float(i / 2), 0});
        f->_fracturePartsMesh.push_back(AddStandingMesh(*p, BuiltinMesh::Cube, Vector3(0.55f), kCylinderColor));
    }
    f->_healtTMP = Label(s, &body->transform(), "Label", {0, 2.f, 0}, 0.5f, kLabelColor);
    f->_hitParticle = AddBurst(s, &body->transform(), kLabelColor, "Hit");
    f->_endBrickParticle = AddBurst(s, &body->transform(), kCylinderColor, "EndBrick");
    // With a single piece template, the whole reserve made in Start is of this one kind.
    f->_fractures.push_back(piece);
    return holder;
}

} // namespace

GameObject* BuildFracture(Scene& s, Transform* p, const RoadKind&) {
    // Shared by every copy.
    static const auto clip = FractureClip();
    static const auto piece = std::make_shared<const engine::Prefab>(FracturePiece());
    return BuildFracture(s, p, clip, piece);
}

} // namespace Game
