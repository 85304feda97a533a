#include "game/world/platforms/RiserPlatform.h"

#include <cstdlib>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/gates/Gate.h"
#include "game/world/obstacles/Obstacle.h"

namespace Game {

// ---- piece ---------------------------------------------------------------------

void PlatformPiece::Start() { _targetY = transform().localPosition().y; }

void PlatformPiece::Move(int index, bool lastOne, std::shared_ptr<const engine::AnimationCurve> ease) {
    const bool bottom = index == 0;
    if (bottom) {
        if (engine::ParticleBurst* fx = DestroyParticle) {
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
            engine::Runtime& rt = gameObject().scene().runtime();
            engine::Transform* stack = transform().parent();
            rt.Destroy(&gameObject());
            if (lastOne && stack) rt.Destroy(&stack->gameObject());
        });
    _moveTween = move;
}

// ---- riser ---------------------------------------------------------------------

void RiserPlatform::Start() {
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
    StopListening();
}

void RiserPlatform::Hit(float, engine::Vector3 pos) {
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
    if (every == 0 || _hitCount % every != 0) return;
    _healt -= 1;
    if (_healt <= 0) Die();
    const bool lastOne = _pieces.size() == 1;
    for (int i = int(_pieces.size()) - 1; i >= 0; --i)
        if (PlatformPiece* piece = _pieces[size_t(i)]) piece->Move(i, lastOne, EaseTry);
    if (!_pieces.empty()) _pieces.erase(_pieces.begin());
}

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
        top->transform().SetParent(links.LevelRoot(*this), true);
        engine::TweenHandle drop = engine::Tweens::LocalMoveY(top->transform(), 0, kFreeDuration).SetLink(top);
        if (EaseTry) drop.SetEase(EaseTry);
    }
    SetCarriedInteractable(true);
}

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
