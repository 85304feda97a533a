/*
 * Moves an object with tweens in a way chosen by its type. CheckMoveable starts the looping types
 * at once, so their end point and speed must be set before it; for a walk it only raises a flag,
 * and Update launches the move when the player is near. Disabling or destroying the component
 * kills the tweens.
 */
#include "game/world/movers/Moveable.h"

#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "game/player/PlayerManager.h"

namespace Game {

void Moveable::Construct(engine::di::Optional<PlayerManager> playerManager) { _playerManager = playerManager; }

engine::Transform* Moveable::PlayerTransform() {
    if (engine::Transform* t = _player.Get()) return t;
    if (_playerManager)
        if (PlayerBase* p = _playerManager->Player()) {
            _player.Reset(&p->transform());
            return &p->transform();
        }
    return nullptr;
}

void Moveable::CheckMoveable() {
    using T = Game::MoveableType;
    engine::Transform& t = transform();
    switch (_moveableType) {
    case T::None: break;
    case T::Walk: _isWalk = true; break;
    case T::Loop:
        // Speed based: 6 units at speed 2 take 3 s. The end point's y is not used.
        _moveTween = engine::Tweens::LocalMove(t, {_endPosition.x, t.position().y, _endPosition.z}, _speed)
                         .SetSpeedBased()
                         .SetEase(engine::Ease::InOutQuad)
                         .SetLoops(-1, engine::LoopType::Yoyo);
        break;
    case T::LoopX:
        _moveTween = engine::Tweens::LocalMoveX(t, _endPosition.x, _speed)
                         .SetSpeedBased()
                         .SetEase(engine::Ease::InOutQuad)
                         .SetLoops(-1, engine::LoopType::Yoyo);
        // Each spark keeps its own x offset: with an end of 3, a spark at 0.5 goes to 3.5.
        for (int i = 0; i < 2; ++i)
            if (engine::Transform* spark = i == 0 ? _fxSpark1 : _fxSpark2)
                _sparkTweens[i] = engine::Tweens::LocalMoveX(*spark, _endPosition.x + spark->localPosition().x, _speed)
                                      .SetSpeedBased()
                                      .SetEase(engine::Ease::InOutQuad)
                                      .SetLoops(-1, engine::LoopType::Yoyo)
                                      .SetLink(this);
        break;
    }
}

void Moveable::Update() {
    if (!_isWalk) return;
    engine::Transform* player = PlayerTransform();
    if (!player) return;
    engine::Transform& t = transform();
    _playerDistance = glm::distance(player->position(), t.position());
    if (_distance < _playerDistance) return;
    const engine::Vector3 at = t.position();
    // The end point's x is absolute but its z is an offset: from z 20 with -5 the walk ends at 15.
    _moveTween = engine::Tweens::Move(t, {_endPosition.x, at.y, at.z + _endPosition.z}, _speed)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::Linear);
    // Lowered so that later frames do not launch the walk again.
    _isWalk = false;
}

void Moveable::KillTweens() {
    engine::Tweens::Kill(&transform());
    // Handles are weak: a spark already gone is skipped.
    for (engine::TweenHandle& h : _sparkTweens) h.Kill();
}

void Moveable::OnDisable() { KillTweens(); }
void Moveable::OnDestroy() { KillTweens(); }

} // namespace Game
