/*
 * Holds a carried object on a stack of pieces and frees it once hits have used the stack up. A
 * counted hit lowers the health and moves the whole stack down, and the bottom piece is destroyed
 * when its fall ends. Health starts as the number of pieces and the two shrink together, so the
 * last piece and the last health go in the same hit. That hit first releases the top point, then
 * lets the piece fall. The carried object cannot be interacted with until then. A player touching
 * the body is punished once.
 */
#include "game/world/platforms/RiserPlatform.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/AnimationCurve.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadTemplates.h"
#include "game/world/obstacles/Obstacle.h"
#include "kit/components/TriggerListener.h"

namespace Game {

// ---- piece ---------------------------------------------------------------------

void PlatformPiece::Start() {
    _targetY = transform().localPosition().y;
    // The piece turns red on its own copy of the material when it reaches the
    // bottom; the copy's room is made now, while it still shows the shared one.
    if (_renderer) _renderer->PrepareMaterial();
}

void PlatformPiece::Move(int index, bool lastOne, std::shared_ptr<const engine::AnimationCurve> ease) {
    // The caller passes the piece's present place in the stack, so index 0 is whichever piece is
    // lowest now. It alone bursts, reddens and is destroyed at the end of its fall; those above
    // just come down.
    const bool bottom = index == 0;
    if (bottom) {
        if (engine::ParticleBurst* fx = DestroyParticle) {
            // Moved up to the stack, the burst survives its piece and keeps its place in the
            // world.
            fx->transform().SetParent(transform().parent(), true);
            fx->Emit(16);
        }
        if (_renderer)
            _colorTween = engine::Tweens::ToColor(_renderer->material(), engine::Color{1, 0, 0, 1}, kRedDuration)
                              .SetEase(engine::Ease::Linear)
                              .SetLink(this);
    }
    _targetY -= kTargetStep;
    _moveTween.Kill();
    engine::TweenHandle move =
        engine::Tweens::LocalMoveY(transform(), transform().localPosition().y - kDrop, kMoveDuration).SetLink(this);
    if (ease) move.SetEase(ease);
    if (bottom)
        move.OnComplete([this, lastOne] {
            // The runtime and the stack are both reached through this piece, so they are fetched
            // before it is destroyed. Removing the stack is left to the last piece, when the
            // carried object has already been moved out from under it.
            engine::Runtime& rt = gameObject().scene().runtime();
            engine::Transform* stack = transform().parent();
            rt.Destroy(&gameObject());
            if (lastOne && stack) rt.Destroy(&stack->gameObject());
        });
    _moveTween = move;
}

// ---- riser ---------------------------------------------------------------------

void RiserPlatform::Start() {
    // The pieces must be in the list by now. An empty list gives 0, and then Hit turns away each
    // call and the riser never dies.
    _healt = int(_pieces.size());
    if (_triggerListener) {
        _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider&) { OnBodyEntered(); });
    }
    SetCarriedInteractable(false);
}

void RiserPlatform::OnDestroy() { StopListening(); }

void RiserPlatform::StopListening() { _eventLinks.Clear(); }

void RiserPlatform::OnBodyEntered() {
    links.VibrateLight();
    ApplyObstacleRule(links);
    // The penalty falls once per riser: after the first contact it no longer listens, though shots
    // still count.
    StopListening();
}

// The power is ignored, so a strong shot counts the same as a weak one.
void RiserPlatform::Hit(float, engine::Vector3 pos) {
    // A hit during the cooldown is dropped whole: it is not counted and shows no particles.
    if (_hitCooldown || _healt <= 0) return;
    _hitCooldown = true;
    engine::Async::Delay(this, kHitCooldown, [this] { _hitCooldown = false; });
    if (_hitParticle) {
        _hitParticle->transform().SetPosition(pos);
        _hitParticle->Emit(8);
    }
    ++_hitCount;
    // "A multiple of" does not depend on the threshold's sign; 0 never removes a piece.
    const int every = std::abs(_platformHitCountThresh);
    // With a threshold of 3, or -3, hits 3, 6 and 9 each take a piece and those between only show
    // the effect. The zero test comes first because a remainder by zero is undefined.
    if (every == 0 || _hitCount % every != 0) return;
    _healt -= 1;
    // The top point hangs under the top piece, so it has to be released before that piece is told
    // to fall and be destroyed.
    if (_healt <= 0) Die();
    // This is read before the erase below, while the falling piece is still counted.
    const bool lastOne = _pieces.size() == 1;
    for (int i = int(_pieces.size()) - 1; i >= 0; --i)
        if (PlatformPiece* piece = _pieces[size_t(i)]) piece->Move(i, lastOne, EaseTry);
    // Dropping the front entry makes the next piece index 0, the bottom one for the next hit. With
    // three pieces, indices 2, 1 and 0 move, and then old piece 1 leads the list.
    if (!_pieces.empty()) _pieces.erase(_pieces.begin());
}

// The health is copied first because Hit lowers it during the loop. With 3 left, hits come now,
// after one interval and after two. They go through Hit, so its cooldown and threshold still
// apply.
void RiserPlatform::Kill(float power, engine::Vector3 pos) {
    const int n = _healt;
    for (int k = 0; k < n; ++k) {
        if (k == 0) Hit(power, pos);
        else engine::Async::Delay(this, kKillInterval * float(k), [this, power, pos] { Hit(power, pos); });
    }
}

void RiserPlatform::Die() {
    StopListening();
    if (engine::GameObject* top = _platformTopPoint.Get()) {
        // Under the level root the point no longer depends on the stack. It keeps its world
        // placement at first, so the tween starts from the height it had.
        top->transform().SetParent(links.LevelRoot(*this), true);
        // The tween is linked to the point and not to the riser, since the point now has a life of
        // its own.
        engine::TweenHandle drop = engine::Tweens::LocalMoveY(top->transform(), 0, kFreeDuration).SetLink(top);
        if (EaseTry) drop.SetEase(EaseTry);
    }
    SetCarriedInteractable(true);
}

// The stored type number decides which component is looked for, inactive children included.
// Numbers outside these ranges, such as 9 or 13, leave the carried object as it is, and so does a
// missing component.
void RiserPlatform::SetCarriedInteractable(bool value) {
    engine::GameObject* carried = _createdObj.Get();
    if (!carried) return;
    const int kind = static_cast<int>(_type);
    if (kind >= 2 && kind <= 8) {
        if (Gate* gate = carried->GetComponentInChildren<Gate>(true)) gate->SetInteractable(value);
    } else if (kind >= 10 && kind <= 12) {
        if (auto* c = carried->GetComponentInChildren<CollectableRuloController>(true)) c->SetInteractable(value);
    } else if (kind == 15) {
        if (auto* b = carried->GetComponentInChildren<BulletCollectable>(true)) b->SetInteractable(value);
    }
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(RiserPlatform)
GR_ROAD_RECORD(RiserPlatformSL)

void RiserPlatformSL::VisitFields(FieldVisitor& v) {
    v.Int("PlatformType", PlatformType);
    v.Record("SaveableLevelObject", SaveableLevelObject);
}
void RiserPlatformSL::OnSave() {
    GameObject& marker = Marker();
    PlatformType = static_cast<int>(OnMarker<RiserPlatform>(marker).PlatformType());
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(marker, false, false, markers);
    // A riser without a marked object cannot be saved. With several, only the first one found is
    // written.
    if (markers.empty()) throw LevelSaveError("the riser platform carries no marked object");
    SaveableLevelObject = markers.front()->Save();
}
void RiserPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    // The check comes first, so a record without its nested object fails before the riser is
    // touched.
    if (!SaveableLevelObject)
        throw LevelLoadError(std::string(ClassName()) + ": the riser record has no SaveableLevelObject");
    RiserPlatform& riser = OnBuilt<RiserPlatform>(*this, obj);
    // The nested object is loaded straight under the top point, so it rides down with the top
    // piece. It must exist before SetData can hand it to the riser.
    GameObject& carried = SaveableLevelObject->Load(factory, &riser.PlatformTopPoint());
    riser.SetData(&carried, static_cast<LevelObjectTypes>(PlatformType));
}
// The record keeps ownership of the nested one; the list gets a plain pointer that is good only as
// long as this record.
void RiserPlatformSL::CollectNested(std::vector<const Game::SaveableLevelObject*>& out) const {
    if (SaveableLevelObject) out.push_back(SaveableLevelObject.get());
}

// ---- the template ----------------------------------------------------------------

namespace {
using Tags = Game::GlobalVariables;
using namespace parts;
} // namespace

// Three pieces of 1.2 m, bottom first, under a stack node; the top point rides the
// top piece. Each counted hit breaks a piece: the 0.45 s cooldown paces them, so the
// plain gun frees the carried object in the 24 m before it reaches the stack.
GameObject* BuildRiserPlatform(Scene& s, Transform* p, const RoadKind&) {
    constexpr int kPieces = 3;
    // A piece is exactly as tall as one drop, so each fall brings the next piece to where the last
    // one stood.
    constexpr float kPiece = PlatformPiece::kDrop, kWidth = 1.5f;
    GameObject* go = Node(s, p, "RiserPlatform");
    // Three pieces of 1.2 make a box 3.6 high, centred at 1.8 so that its foot is at the node's
    // origin.
    AddTrigger(*go, {kWidth, kPieces * kPiece, kWidth}, {0, kPieces * kPiece * 0.5f, 0}, Tags::TagRiserPlatform);
    auto* riser = go->AddComponent<RiserPlatform>();
    riser->_platformHitCountThresh = 1;
    riser->EaseTry = std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    riser->_hitParticle = AddBurst(s, &go->transform(), Shade(kPlatformColor, 1.2f));
    auto* body = ListenFor(*go, {Tags::TagPlayer});
    riser->_triggerListener = body;
    GameObject* stack = Node(s, &go->transform(), "Stack");
    GameObject* top = nullptr;
    for (int i = 0; i < kPieces; ++i) {
        GameObject* piece = Node(s, &stack->transform(), "Piece_" + std::to_string(i), {0, float(i) * kPiece, 0});
        const Color c = Shade(kPlatformColor, i % 2 ? 0.75f : 0.95f);
        auto* pp = piece->AddComponent<PlatformPiece>();
        // The mesh fills 0.96 of the piece, 1.152 of 1.2, centred half a piece up, which leaves a
        // seam of 0.048 between neighbours.
        pp->_renderer = AddMesh(*piece, BuiltinMesh::Cube, {kWidth, kPiece * 0.96f, kWidth}, c, {0, kPiece * 0.5f, 0});
        pp->DestroyParticle = AddBurst(s, &piece->transform(), c);
        // The order matters: Hit takes the front of this list as the bottom.
        riser->_pieces.push_back(pp);
        top = piece;
    }
    // The point sits one piece above the top piece's foot, at 2.4 + 1.2 = 3.6. The loop must have
    // made at least one piece, or there is no top to hang it on.
    riser->SetPlatformTopPoint(Node(s, &top->transform(), "TopPoint", {0, kPiece, 0}));
    return go;
}

} // namespace Game
