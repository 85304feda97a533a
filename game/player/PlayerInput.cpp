/*
 * Polls the pointer each frame of play and sends every phase through ChangeState, which stores it
 * before firing, so a listener that asks for the state sees the new one.
 */
#include "game/player/PlayerInput.h"

#include "engine/input/Input.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using namespace Trellan;

void PlayerInput::Update() {
    // Outside play nothing is polled: position and phase keep their last values.
    if (!_gameManager || _gameManager->GetState() != GameState::Game) return;
    const engine::Input& input = runtime().Service<engine::Input>();
    _pointer = input.mousePosition();
    // Game-side queries: a press the UI took is invisible here from down to up.
    if (input.GetGameMouseButtonDown(0)) ChangeState(PlayerInputState::Down);
    if (input.GetGameMouseButton(0)) ChangeState(PlayerInputState::Hold);
    if (input.GetGameMouseButtonUp(0)) {
        ChangeState(PlayerInputState::Up);
        ChangeState(PlayerInputState::None);
    }
}

void PlayerInput::ChangeState(PlayerInputState state) {
    _playerInputState = state;
    if (_signalBus) _signalBus->Fire(OnPlayerInputStateSignal{state});
}

} // namespace Game
