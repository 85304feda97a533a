/*
 * Holds the game state, turns requests to change it into signals, and passes some of those signals
 * on to ads and analytics. A request to complete, fail or pause checks the current state, sets the
 * new one at once and leaves the signal to Announce. The ad and analytics classes never read the
 * state; they act on bus signals alone. In each class Construct has to come before Initialize, as
 * it binds the subscriptions to the bus and stores the services that the handlers use.
 */
#include "kit/shell/GameManager.h"

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/IAnalytics.h"
#include "kit/shell/SaveManager.h"

namespace Trellan {

using engine::di::SignalBus;

void GameManager::Initialize() {
    _subs.Add<OnButtonStartClickedSignal>(this, &GameManager::OnButtonStartClicked);
    _subs.Add<OnButtonSettingsOpenSignal>(this, &GameManager::OnButtonSettingsOpen);
    _subs.Add<OnButtonSettingsCloseSignal>(this, &GameManager::OnButtonSettingsClose);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &GameManager::OnNextLevelButtonClicked);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &GameManager::OnRetryLevelButtonClicked);
    _gameState = GameState::Start;
}

void GameManager::Dispose() { _subs.Clear(); }

void GameManager::OnButtonStartClicked() {
    // The state changes before the signal goes out, so a handler that asks GetState sees Game.
    _gameState = GameState::Game;
    _signalBus->Fire<OnLevelStartedSignal>();
}

void GameManager::OnCalendarGameReloaded() {
    // Fired before the state becomes Start, the reverse of OnButtonStartClicked: a handler called
    // from within Fire still reads the old state.
    _signalBus->Fire<OnCalendarGameReloadedSignal>();
    _gameState = GameState::Start;
}

template <class Fn>
void GameManager::Announce(float delay, GameState expected, Fn announce) {
    // Even a delay of 0 lands on the next frame's update, never inside the request.
    engine::Async::Delay(engine::LifeRef(life_), delay, [this, expected, announce] {
        // The state is compared when the delay ends. After GameFailed(1.5), a retry tap at 1
        // second sets Start, so the check finds Start instead of End and the failure is not
        // announced.
        if (_gameState == expected) announce();
    });
}

void GameManager::GameCompleted(float delay) {
    // A paused run can still be completed, while GameFailed accepts only a running one. Setting
    // End below makes later calls to either method return early, so the first result stands and a
    // repeated request queues no second signal.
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
    // If GameUnPause comes within the delay, the state is Game again and this signal is dropped.
    Announce(delay, GameState::Pause, [this] { _signalBus->Fire<GamePausedSignal>(); });
}

// There is no state check here, so the caller has to know that the game is paused.
void GameManager::GameUnPause() {
    _gameState = GameState::Game;
    _signalBus->Fire<GameUnPausedSignal>();
}

void GameManager::CalendarGameCompleted(float delay) {
    if (_gameState != GameState::Game && _gameState != GameState::Pause) return;
    _gameState = GameState::CalendarEnd;
    // OnCalendarGameEndedSignal goes out at once; the two signals below wait for the delay and
    // need the state to be CalendarEnd still.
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
    // CalendarEnd is the one state that is announced from here; the others are set silently.
    if (state == GameState::CalendarEnd) StateCalendarEnd();
}

void GameManager::StateCalendarEnd() { _signalBus->Fire<OnCalendarGameEndedSignal>(); }

void GameManager::ReloadScene() {
    if (!_runtime) return;
    engine::Runtime& rt = *_runtime;
    // The reload goes by build index, so a scene with a negative index is left as it is.
    if (auto* scene = rt.activeScene(); scene && scene->buildIndex() >= 0) rt.LoadScene(scene->buildIndex());
}

// ---- AdvertisementManager ------------------------------------------------------
void AdvertisementManager::Construct(SignalBus& signalBus, SaveManager&, IAdvertisement& advertisement) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _advertisement = &advertisement;
}
void AdvertisementManager::Initialize() {
    _subs.Add<OnLevelStartedSignal>(this, &AdvertisementManager::GameStart);
    _subs.Add<OnLevelFailedSignal>(this, &AdvertisementManager::GameFailed);
}
void AdvertisementManager::Dispose() { _subs.Clear(); }
// Both the start tap and OnGameRestart fire OnLevelStartedSignal, so each of them leads to a
// banner request.
void AdvertisementManager::GameStart() { _advertisement->ShowBanner(); }
void AdvertisementManager::GameFailed() { _advertisement->ShowInterstitial(nullptr, "level_failed"); }

// ---- AnalyticManager -------------------------------------------------------------
void AnalyticManager::Construct(SignalBus& signalBus, SaveManager& saveManager, IAnalytics& analytics) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _saveManager = &saveManager;
    _analytics = &analytics;
}
void AnalyticManager::Initialize() {
    _subs.Add<OnLevelStartedSignal>(this, &AnalyticManager::GameStart);
    _subs.Add<OnLevelCompletedSignal>(this, &AnalyticManager::GameCompleted);
    _subs.Add<OnLevelFailedSignal>(this, &AnalyticManager::GameFailed);
}
void AnalyticManager::Dispose() { _subs.Clear(); }
// Read again for each report, so the number is the one saved at the moment of the signal; 1 is the
// fallback.
int AnalyticManager::LevelsPlayed() { return _saveManager->Load<int>(SaveKeys::EndlessLevel, 1); }
void AnalyticManager::GameStart() { _analytics->LevelStarted(LevelsPlayed()); }
void AnalyticManager::GameCompleted() { _analytics->LevelCompleted(LevelsPlayed()); }
void AnalyticManager::GameFailed() { _analytics->LevelFailed(LevelsPlayed()); }

} // namespace Trellan
