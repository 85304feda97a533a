#include "game/world/obstacles/MovingObstacleMace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/PlayerShooter.h"

namespace Game {

void MovingObstacleMace::Construct(PickupLinks links) { _links = links; }

void MovingObstacleMace::Awake() {
    if (_doAnimation) _doAnimation->SetEnabled(false);
}

// The gun stands for the player: it rides the player's transform.
engine::Transform* MovingObstacleMace::PlayerTransform() {
    if (engine::Transform* t = _player.Get()) return t;
    if (PlayerBase* p = _links.Player()) {
        engine::Transform* t = p->PlayerShooter() ? &p->PlayerShooter()->transform() : &p->transform();
        _player.Reset(t);
        return t;
    }
    return nullptr;
}

void MovingObstacleMace::Update() {
    if (!_isActivated) {
        engine::Transform* player = PlayerTransform();
        if (!player || transform().position().z - player->position().z >= _activationDistance) return;
        _isActivated = true;
        if (_doAnimation) _doAnimation->SetEnabled(true);
    }
    transform().Translate(engine::Vector3(0, 0, -_speed * runtime().time().deltaTime), /*worldSpace=*/true);
}

} // namespace Game
