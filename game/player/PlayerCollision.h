#pragma once
// The player's own trigger contacts: the mini-game doors, the finish line and the
// level-end objects. Obstacles and enemies handle their own contact with the player.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "kit/feedback/Feedback.h"

namespace Game {

class PlayerManager;

class PlayerCollision : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, PlayerManager& playerManager, Trellan::Feedback feedback) {
        _signalBus = &signalBus;
        _playerManager = &playerManager;
        _feedback = feedback;
    }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::di::SignalBus* _signalBus = nullptr;
    PlayerManager* _playerManager = nullptr;
    Trellan::Feedback _feedback;
};

} // namespace Game
