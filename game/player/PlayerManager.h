#pragma once
// How road objects reach the player: the first PlayerBase among this object's
// children (inactive ones included), found when the component is created.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerBase.h"

namespace Game {

class PlayerManager : public engine::Component {
public:
    void Awake() override { _playerBase = gameObject().GetComponentInChildren<PlayerBase>(/*includeInactive=*/true); }
    // Looked up again while none was found, for objects built outside a scene load.
    PlayerBase* Player() {
        if (!_playerBase) _playerBase = gameObject().GetComponentInChildren<PlayerBase>(true);
        return _playerBase;
    }

private:
    PlayerBase* _playerBase = nullptr;
};

} // namespace Game
