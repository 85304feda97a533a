#pragma once
// Turns the primary pointer into the four input phases and announces each on the
// bus, while the game is in play. Reads only what the UI did not take, so a press
// that starts on a button never steers.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "kit/shell/Types.h"

namespace Trellan {
class GameManager;
}

namespace Game {

using Trellan::PlayerInputState;

class PlayerInput : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager) {
        _signalBus = &signalBus;
        _gameManager = &gameManager;
    }
    void Update() override;

    void ChangeState(PlayerInputState state);
    PlayerInputState GetInputState() const { return _playerInputState; }
    // The pointer position of this frame, screen pixels.
    engine::Vector2 PointerPosition() const { return _pointer; }

private:
    PlayerInputState _playerInputState = PlayerInputState::None;
    engine::di::SignalBus* _signalBus = nullptr;
    Trellan::GameManager* _gameManager = nullptr;
    engine::Vector2 _pointer{0};
};

} // namespace Game
