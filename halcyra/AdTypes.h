#pragma once
// The ad formats the ads manager creates once and keeps: banner, interstitial,
// rewarded, the audio-logo ad and the in-game ad. Each wraps an outside SDK:
// it subscribes to its callbacks when created (they reach the format on the main
// thread), loads at once, reloads after every show, retries failed loads with a
// growing wait and unsubscribes when disposed. Ids and keys are read from the ad
// settings each time, so downloaded values count for later calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "halcyra/Event.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/MainThreadDispatcher.h"
#include "halcyra/OutsideSdks.h"

namespace engine { class SceneCamera; }

namespace halcyra {

// The settings in memory; built-in values when the asset is missing.
const AdSettings& CurrentAdSettings();

class AdTypeBase {
public:
    virtual ~AdTypeBase();
    AdTypeBase(const AdTypeBase&) = delete;
    AdTypeBase& operator=(const AdTypeBase&) = delete;

    virtual bool IsReady() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;

protected:
    AdTypeBase() = default;
    // Subscribes a handler that runs on the main thread while this format lives.
    template <class... A, class F>
    void Subscribe(Event<A...>& event, F handler) {
        engine::LifeRef life(life_);
        int id = event.Add(OnMain<A...>([life, handler](A... args) {
            if (life.Alive()) handler(args...);
        }));
        unsubscribe_.push_back([&event, id] { event.Remove(id); });
    }
    void UnsubscribeAll();
    // The load retry: 25, 50, 75 s of real time and 75 s after that.
    void ScheduleRetry(int& retryAttempt, std::function<void()> load);
    // Ends the handlers and timers still queued for this format.
    void EndLife() { life_->alive = false; }

private:
    std::shared_ptr<engine::LifeToken> life_ = std::make_shared<engine::LifeToken>();
    std::vector<std::function<void()>> unsubscribe_;
};

class Banner final : public AdTypeBase {
public:
    explicit Banner(IMediationSdk& mediation);
    bool IsReady() override { return true; }
    bool Show() override;
    void Dispose() override;
    void Hide();
    bool IsDisplayed() const { return _isBannerDisplayed; }

private:
    void Create();
    IMediationSdk& mediation_;
    bool _isBannerDisplayed = false;
    bool _isBannerCreated = false;
    // A failing banner is re-created with the fullscreen formats' back-off.
    int _retryAttempt = 0;
};

class FullscreenAdType : public AdTypeBase {
public:
    static constexpr int MaxRetryCount = 3;
    static constexpr int RetryInterval = 25; // seconds

protected:
    void RetryLoad();
    virtual void Load() = 0;
    int _retryAttempt = 0;
};

class Interstitial final : public FullscreenAdType {
public:
    static inline Event<> OnBeforeShow;
    static inline Event<> OnAfterShow;

    explicit Interstitial(IMediationSdk& mediation);
    bool IsReady() override;
    bool Show() override;
    void Dispose() override;
    float GetTimeUntilNextInterstitial() const;

private:
    void Load() override;
    void ResetTimer();
    IMediationSdk& mediation_;
    float _lastInterstitialTimestamp = 0;
};

class Rewarded final : public FullscreenAdType {
public:
    static inline Event<> OnBeforeShow;
    static inline Event<> OnAfterShow;

    explicit Rewarded(IMediationSdk& mediation);
    bool IsReady() override;
    bool Show() override;
    void Dispose() override;
    void SetReward(std::function<void()> callback) { _onRewarded = std::move(callback); }

private:
    void Load() override;
    IMediationSdk& mediation_;
    std::function<void()> _onRewarded;
};

// The audio-logo ad.
class PlayOn final : public AdTypeBase {
public:
    static constexpr const char* AD_PLATFORM = "odeeo";
    static constexpr const char* AD_CURRENCY = "USD";

    PlayOn(IAudioLogoSdk& sdk, IMediationSdk* mediation, IAttributionSdk* attribution);
    void Initialize();
    bool IsReady() override;
    bool Show() override;
    void Dispose() override;
    void Hide();
    bool LinkLogoToRectTransform(LogoPosition position, engine::ui::RectTransform* rectTransform,
                                 engine::ui::Canvas* canvas);
    // The lifecycle relay: the app's pause and resume reach the audio-logo SDK.
    void OnApplicationPause(bool paused);

private:
    void OnInitializationFinished();
    void ScheduleStep();
    bool AutomaticSchedule() const;
    IAudioLogoSdk& sdk_;
    IMediationSdk* mediation_;
    IAttributionSdk* attribution_;
    std::unique_ptr<IAudioLogoAdUnit> _adUnit;
    int _shownCount = 0;
    int initFinished_ = 0;
    int schedule_ = 0;
};

// The in-game ad; not an AdTypeBase.
class Adverty {
public:
    Adverty(IInGameAdSdk& sdk, engine::SceneCamera* camera);
    void Dispose();
    void SetCamera(engine::SceneCamera* camera);

private:
    IInGameAdSdk& sdk_;
};

} // namespace halcyra
