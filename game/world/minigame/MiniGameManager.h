#pragma once
// The mini game: stations (MiniGame, kind 17 copies) under one manager (kind 16).
#include "engine/core/Component.h"
#include "kit/common/MonoSingleton.h"

namespace Game {

class MiniGameBase : public engine::Component {
public:
    bool MiniGameActive = false;

protected:
    int _capacityCount = 0;
};

class MiniGame : public MiniGameBase {};

class MiniGameManager : public Trellan::MonoSingleton<MiniGameManager> {
public:
    MiniGameBase* GetActiveMiniGame() const { return _activeMiniGame.Get(); }
    void SetActiveMiniGame(MiniGameBase* game) { _activeMiniGame.Reset(game); }

private:
    engine::Ref<MiniGameBase> _activeMiniGame;
};

} // namespace Game
