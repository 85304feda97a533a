/*
 * Sorts the player's trigger contacts by tag: the mini-game doors change the player's state
 * through PlayerManager, the finish line is announced on the signal bus, and some contacts also
 * vibrate.
 */
#include "game/player/PlayerCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using Tags = Game::GlobalVariables;

void PlayerCollision::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    // Looked up at each contact, and may be null; the vibrations and the finish signal still work
    // without a player.
    PlayerBase* player = _playerManager ? _playerManager->Player() : nullptr;
    // Each test stands alone, in this order.
    if (go.CompareTag(Tags::TagMiniGameEnter)) {
        _feedback.Vibrate(Trellan::HapticType::Light);
        if (player) player->ChangeState(PlayerStates::Mini);
    }
    if (go.CompareTag(Tags::TagMiniGameExit) && player) player->ChangeState(PlayerStates::Move);
    if (go.CompareTag(Tags::TagFinishLine)) {
        _feedback.Vibrate(Trellan::HapticType::Light);
        if (_signalBus) _signalBus->Fire<Trellan::OnPlayerFinishStateSignal>();
    }
    if (go.CompareTag(Tags::TagLevelEndObject)) _feedback.Vibrate(Trellan::HapticType::Default);
}

} // namespace Game
