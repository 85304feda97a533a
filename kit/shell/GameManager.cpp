#include "kit/shell/GameManager.h"

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/IAnalytics.h"
#include "kit/shell/SaveManager.h"

namespace Trellan {

using engine::di::SignalBus;

void GameManager::Initialize() {
    _signalBus->Subscribe<OnButtonStartClickedSignal>(this, &GameManager::OnButtonStartClicked);
    _signalBus->Subscribe<OnButtonSettingsOpenSignal>(this, &GameManager::OnButtonSettingsOpen);
    _signalBus->Subscribe<OnButtonSettingsCloseSignal>(this, &GameManager::OnButtonSettingsClose);
    _signalBus->Subscribe<OnNextLevelButtonClickedSignal>(this, &GameManager::OnNextLevelButtonClicked);
    _signalBus->Subscribe<OnRetryLevelButtonClickedSignal>(this, &GameManager::OnRetryLevelButtonClicked);
    _gameState = GameState::Start;
}

void GameManager::Dispose() {
    _signalBus->TryUnsubscribe<OnButtonStartClickedSignal>(this, &GameManager::OnButtonStartClicked);
    _signalBus->TryUnsubscribe<OnButtonSettingsOpenSignal>(this, &GameManager::OnButtonSettingsOpen);
    _signalBus->TryUnsubscribe<OnButtonSettingsCloseSignal>(this, &GameManager::OnButtonSettingsClose);
    _signalBus->TryUnsubscribe<OnNextLevelButtonClickedSignal>(this, &GameManager::OnNextLevelButtonClicked);
    _signalBus->TryUnsubscribe<OnRetryLevelButtonClickedSignal>(this, &GameManager::OnRetryLevelButtonClicked);
}

void GameManager::OnButtonStartClicked() {
    _gameState = GameState::Game;
    _signalBus->Fire<OnLevelStartedSignal>();
}

void GameManager::OnCalendarGameReloaded() {
    _signalBus->Fire<OnCalendarGameReloadedSignal>();
    _gameState = GameState::Start;
}

template <class Fn>
void GameManager::Announce(float delay, GameState expected, Fn announce) {
    // Even a delay of 0 lands on the next frame's update, never inside the request.
    engine::Async::Delay(engine::LifeRef(life_), delay, [this, expected, announce] {
        if (_gameState == expected) announce();
    });
}

void GameManager::GameCompleted(float delay) {
    if (_gameState != GameState::Game && _gameState != GameState::Pause) return;
    _gameState = GameState::End;
    Announce(delay, GameState::End, [this] { _signalBus->Fire<OnLevelCompletedSignal>(); });
}

void GameManager::GameFailed(float delay) {
    if (_gameState != GameState::Game) return;
    _gameState = GameState::End;
    Announce(delay, GameState::End, [this] { _signalBus->Fire<OnLevelFailedSignal>(); });
}

void GameManager::GamePaused(float delay) {
    if (_gameState != GameState::Game) return;
    _gameState = GameState::Pause;
    Announce(delay, GameState::Pause, [this] { _signalBus->Fire<GamePausedSignal>(); });
}

void GameManager::GameUnPause() {
    _gameState = GameState::Game;
    _signalBus->Fire<GameUnPausedSignal>();
}

void GameManager::CalendarGameCompleted(float delay) {
    if (_gameState != GameState::Game && _gameState != GameState::Pause) return;
    _gameState = GameState::CalendarEnd;
    StateCalendarEnd();
    Announce(delay, GameState::CalendarEnd, [this] {
        _signalBus->Fire<OnCalendarLevelCompletedSignal>();
        _signalBus->Fire<OnCalendarGameCompletedSignal>();
    });
}

void GameManager::OnGameRestart() {
    _signalBus->Fire<OnLevelStartedSignal>();
    _gameState = GameState::Start;
}

void GameManager::ChangeState(GameState state) {
    _gameState = state;
    if (state == GameState::CalendarEnd) StateCalendarEnd();
}

void GameManager::StateCalendarEnd() { _signalBus->Fire<OnCalendarGameEndedSignal>(); }

void GameManager::ReloadScene() {
    auto& rt = engine::Runtime::Current();
    if (auto* scene = rt.activeScene(); scene && scene->buildIndex() >= 0) rt.LoadScene(scene->buildIndex());
}

// ---- AdvertisementManager ------------------------------------------------------
void AdvertisementManager::Construct(SignalBus& signalBus, SaveManager&, IAdvertisement& advertisement) {
    _signalBus = &signalBus;
    _advertisement = &advertisement;
}
void AdvertisementManager::Initialize() {
    _signalBus->Subscribe<OnLevelStartedSignal>(this, &AdvertisementManager::GameStart);
    _signalBus->Subscribe<OnLevelFailedSignal>(this, &AdvertisementManager::GameFailed);
}
void AdvertisementManager::Dispose() {
    _signalBus->TryUnsubscribe<OnLevelStartedSignal>(this, &AdvertisementManager::GameStart);
    _signalBus->TryUnsubscribe<OnLevelFailedSignal>(this, &AdvertisementManager::GameFailed);
}
void AdvertisementManager::GameStart() { _advertisement->ShowBanner(); }
void AdvertisementManager::GameFailed() { _advertisement->ShowInterstitial(nullptr, "level_failed"); }

// ---- AnalyticManager -------------------------------------------------------------
void AnalyticManager::Construct(SignalBus& signalBus, SaveManager& saveManager, IAnalytics& analytics) {
    _signalBus = &signalBus;
    _saveManager = &saveManager;
    _analytics = &analytics;
}
void AnalyticManager::Initialize() {
    _signalBus->Subscribe<OnLevelStartedSignal>(this, &AnalyticManager::GameStart);
    _signalBus->Subscribe<OnLevelCompletedSignal>(this, &AnalyticManager::GameCompleted);
    _signalBus->Subscribe<OnLevelFailedSignal>(this, &AnalyticManager::GameFailed);
}
void AnalyticManager::Dispose() {
    _signalBus->TryUnsubscribe<OnLevelStartedSignal>(this, &AnalyticManager::GameStart);
    _signalBus->TryUnsubscribe<OnLevelCompletedSignal>(this, &AnalyticManager::GameCompleted);
    _signalBus->TryUnsubscribe<OnLevelFailedSignal>(this, &AnalyticManager::GameFailed);
}
int AnalyticManager::LevelsPlayed() { return _saveManager->Load<int>(SaveKeys::EndlessLevel, 1); }
void AnalyticManager::GameStart() { _analytics->LevelStarted(LevelsPlayed()); }
void AnalyticManager::GameCompleted() { _analytics->LevelCompleted(LevelsPlayed()); }
void AnalyticManager::GameFailed() { _analytics->LevelFailed(LevelsPlayed()); }

} // namespace Trellan
