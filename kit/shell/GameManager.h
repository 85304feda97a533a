#pragma once
// Owns the game state. The start tap starts a run; completion, failure, pause and
// the calendar end are requested with a delay of scaled time and announced after
// it only if the state still holds.
#include <memory>

#include "engine/core/Object.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Signals.h"
#include "kit/shell/Types.h"

namespace engine {
class Runtime;
}

namespace Trellan {

class GameManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus) {
        _runtime = &runtime;
        _signalBus = &signalBus;
        _subs.Bind(signalBus);
    }
    void Initialize() override;
    void Dispose() override;

    void OnButtonStartClicked();
    void OnButtonSettingsOpen() {}
    void OnButtonSettingsClose() {}
    void OnNextLevelButtonClicked() { _gameState = GameState::Start; }
    void OnRetryLevelButtonClicked() { _gameState = GameState::Start; }
    void OnCalendarGameReloaded();

    void GameCompleted(float delay);
    void GameFailed(float delay);
    void GamePaused(float delay);
    void GameUnPause();
    void CalendarGameCompleted(float delay);
    void OnGameRestart();
    void OnGameStart() { _gameState = GameState::Start; }

    GameState GetState() const { return _gameState; }
    void ChangeState(GameState state);
    void Init() { _gameState = GameState::Start; }
    void ReloadScene();
    void StateStart() {}
    void StateGame() {}
    void StateEnd() {}
    void StateCalendarEnd();

private:
    // Fires `announce` after `delay` seconds of scaled time if the state is still `expected`.
    template <class Fn> void Announce(float delay, GameState expected, Fn announce);

    GameState _gameState = GameState::Start;
    engine::Runtime* _runtime = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    // Pending announcements outlive nothing: they check this before touching us.
    std::shared_ptr<engine::LifeToken> life_ = std::make_shared<engine::LifeToken>();

public:
    ~GameManager() override { life_->alive = false; }
};

// Asks the ad facade for the level-start banner and the level-fail interstitial.
class AdvertisementManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Construct(engine::di::SignalBus& signalBus, class SaveManager& saveManager, class IAdvertisement& advertisement);
    void Initialize() override;
    void Dispose() override;
    void GameStart();
    void GameFailed();
    void GameCompleted() {}

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    IAdvertisement* _advertisement = nullptr;
};

// Reports level started, completed and failed with the saved levels-played number.
class AnalyticManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Construct(engine::di::SignalBus& signalBus, SaveManager& saveManager, class IAnalytics& analytics);
    void Initialize() override;
    void Dispose() override;
    void GameStart();
    void GameCompleted();
    void GameFailed();

private:
    int LevelsPlayed();
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    SaveManager* _saveManager = nullptr;
    IAnalytics* _analytics = nullptr;
};

// Start hooks of the app; neither has work to do.
struct AppStarter {
    static void InitializeBeforeScene() {}
    static void InitializeAfterScene() {}
};

} // namespace Trellan
