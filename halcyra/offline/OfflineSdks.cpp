#include "halcyra/offline/OfflineSdks.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>
#include <type_traits>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "halcyra/Halcyra.h"

namespace halcyra {

// ---- delayed worker -----------------------------------------------------------

struct DelayedWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    // Ordered by due time; actions with the same time run in the order they were added.
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due;
    bool stop = false;
    std::thread thread;

    // The lock is held except while waiting or running an action. Stopping ends the loop without
    // draining the rest.
    void Run() {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (due.empty()) {
                wake.wait(lock);
                continue;
            }
            auto first = due.begin();
            // Being woken may mean that something was added or that the worker is stopping, so the
            // loop looks again: a 1-second action added during a 5-second wait takes over as the
            // first.
            if (wake.wait_until(lock, first->first) == std::cv_status::no_timeout) continue;
            // The map may have changed while the wait had the lock released, so the first entry is
            // fetched and checked again.
            first = due.begin();
            if (first == due.end() || first->first > std::chrono::steady_clock::now()) continue;
            std::function<void()> action = std::move(first->second);
            due.erase(first);
            // Run unlocked, so that the action can call After, which takes the same mutex.
            lock.unlock();
            action();
            lock.lock();
        }
    }
};

DelayedWorker::DelayedWorker() : state_(std::make_shared<State>()) {}

// The join waits for an action in progress, and the raw State pointer held by the thread stays
// valid until then. It must not run inside an action, since a thread cannot join itself.
DelayedWorker::~DelayedWorker() {
    bool started = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
        started = state_->thread.joinable();
    }
    state_->wake.notify_all();
    if (started) state_->thread.join();
}

bool DelayedWorker::started() const {
    std::lock_guard lock(state_->mutex);
    return state_->thread.joinable();
}

void DelayedWorker::After(double seconds, std::function<void()> action) {
    const auto when = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(state_->mutex);
        state_->due.emplace(when, std::move(action));
        // The thread starts with the first action: a run that never loads an ad or
        // asks for analytics starts and joins none.
        if (!state_->thread.joinable()) state_->thread = std::thread([s = state_.get()] { s->Run(); });
    }
    state_->wake.notify_all();
}

// ---- the test ad on screen ------------------------------------------------------

class TestAdOverlay final : public engine::Component {
public:
    OfflineMediation* mediation = nullptr;
    // Shared with the mediation object, whose destructor sets it to false; it is read before the
    // raw pointer is used.
    std::shared_ptr<bool> mediationAlive;
    std::string adUnitId;
    bool rewarded = false;
    float remaining = 5;
    bool ended = false;
    engine::Ref<engine::ui::Text> countdown;
    engine::Ref<engine::ui::Text> status;
    // No real second is -1, so the first Update writes the text.
    int shownSecond = -1;

    void Update() override {
        if (ended) return;
        remaining -= runtime().time().unscaledDeltaTime;
        // Rounds up for display: 4.2 seconds left shows 5, 0.3 shows 1 and the end shows 0. The
        // text is set only when the number changes.
        const int second = remaining > 0 ? int(remaining) + 1 : 0;
        if (second != shownSecond && countdown) {
            shownSecond = second;
            countdown->SetText(std::to_string(second));
        }
        if (remaining > 0) return;
        ended = true;
        if (status) status->SetText(rewarded ? "Reward earned - you may close the ad" : "You may close the ad");
        // Kept last, because this may close the ad and destroy this object; ended was set first so
        // the reward cannot come twice.
        if (mediationAlive && *mediationAlive) mediation->OnCountdownEnded(adUnitId, rewarded);
    }
    void OnDestroy() override {
        // Clears the pointer when the overlay goes by another way than CloseShownAd. The
        // comparison protects a newer overlay from an older one's late destruction.
        if (mediationAlive && *mediationAlive && mediation->shown_ == this) mediation->shown_ = nullptr;
    }
};

namespace {

engine::ui::Text* AddText(engine::ui::RectTransform* parent, const char* name, const std::string& text, float size,
                          engine::Vector2 pos, engine::Vector2 box, engine::Color color) {
    auto* t = engine::ui::CreateUI<engine::ui::Text>(name, parent, pos, box);
    t->fontSize = size;
    t->raycastTarget = false;
    t->SetColor(color);
    t->SetText(text);
    return t;
}

} // namespace

// ---- mediation ------------------------------------------------------------------

OfflineMediation::OfflineMediation(Options options) : options_(options) {}

OfflineMediation::~OfflineMediation() { *alive_ = false; }

void OfflineMediation::InitializeSdk(const std::vector<std::string>&) {
    worker_.After(options_.initializeSeconds, [this] {
        // Set before the event, so handlers run with the flag already true.
        initialized_ = true;
        OnSdkInitialized.Raise();
    });
}

bool OfflineMediation::Loaded(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return loaded_.count(id) > 0;
}

void OfflineMediation::SetLoaded(const std::string& id, bool loaded) {
    std::lock_guard lock(mutex_);
    if (loaded) loaded_.insert(id);
    else loaded_.erase(id);
}

AdInfo OfflineMediation::Info(const std::string& id, bool rewarded) const {
    return AdInfo{id, rewarded ? "REWARDED" : "INTER", "OfflineTestNetwork", "", 0.0};
}

void OfflineMediation::Load(const std::string& id, bool rewarded) {
    worker_.After(options_.loadSeconds, [this, id, rewarded] {
        // Read when the delay ends, so a change made after the request still counts.
        if (failing_) {
            ErrorInfo error{ErrorCode::NoFill, "No fill"};
            if (rewarded) OnRewardedAdLoadFailed.Raise(id, error);
            else OnInterstitialLoadFailed.Raise(id, error);
            return;
        }
        // Marked before the event, so a handler that asks finds the ad loaded.
        SetLoaded(id, true);
        if (rewarded) OnRewardedAdLoaded.Raise(id, Info(id, true));
        else OnInterstitialLoaded.Raise(id, Info(id, false));
    });
}

void OfflineMediation::LoadInterstitial(const std::string& adUnitId) { Load(adUnitId, false); }
void OfflineMediation::LoadRewardedAd(const std::string& adUnitId) { Load(adUnitId, true); }
void OfflineMediation::ShowInterstitial(const std::string& adUnitId) { Show(adUnitId, false); }
void OfflineMediation::ShowRewardedAd(const std::string& adUnitId) { Show(adUnitId, true); }

void OfflineMediation::Show(const std::string& id, bool rewarded) {
    engine::Runtime* runtime = Halcyra::AttachedRuntime();
    // One ad at a time: a missing load, an ad on screen or no attached runtime gives a failure
    // event with the same message. A refusal leaves the loaded mark in place.
    if (!Loaded(id) || shown_ || !runtime) {
        ErrorInfo error{ErrorCode::Unspecified, "The test ad is not loaded"};
        if (rewarded) OnRewardedAdFailedToDisplay.Raise(id, error, Info(id, true));
        else OnInterstitialAdFailedToDisplay.Raise(id, error, Info(id, false));
        return;
    }
    SetLoaded(id, false);

    using namespace engine;
    Runtime& rt = *runtime;
    ui::Canvas* canvas = ui::CreateCanvas("TestAdCanvas", 1000, Vector2(1080, 1920), 0.5f);
    rt.DontDestroyOnLoad(&canvas->gameObject());
    auto* root = canvas->gameObject().GetComponent<ui::RectTransform>();
    auto* back = ui::CreateUI<ui::Image>("Backdrop", root);
    back->rectTransform()->Stretch();
    back->SetColor(Color{0.06f, 0.07f, 0.12f, 0.96f});
    const Color white{1, 1, 1, 1};
    const Color amber{1.f, 0.75f, 0.2f, 1};
    ui::RectTransform* r = back->rectTransform();
    AddText(r, "Title", "TEST AD", 120, {0, 620}, {1000, 160}, amber);
    AddText(r, "Marking", std::string(rewarded ? "Rewarded" : "Interstitial") + " test ad - not a real advertisement", 40,
            {0, 470}, {1000, 80}, white);
    auto* count = AddText(r, "Countdown", "", 220, {0, 40}, {600, 300}, white);
    auto* status = AddText(r, "Status", rewarded ? "Watch to the end to earn the reward" : "The ad ends in a moment", 44,
                           {0, -300}, {1000, 90}, white);

    auto* closeButton = ui::CreateUI<ui::Button>("Close", r, {390, 850}, {240, 110});
    auto* closeBack = closeButton->gameObject().AddComponent<ui::Image>();
    closeBack->SetColor(Color{0.85f, 0.2f, 0.25f, 1});
    AddText(closeButton->gameObject().GetComponent<ui::RectTransform>(), "Label", "Close X", 44, {0, 0}, {240, 110}, white);

    auto* overlay = canvas->gameObject().AddComponent<TestAdOverlay>();
    overlay->mediation = this;
    overlay->mediationAlive = alive_;
    overlay->adUnitId = id;
    overlay->rewarded = rewarded;
    overlay->remaining = options_.countdownSeconds;
    overlay->countdown = count;
    overlay->status = status;
    // Set before the events below, so a handler sees the ad as showing and a nested Show is
    // refused.
    shown_ = overlay;
    std::weak_ptr<bool> alive = alive_;
    closeButton->onClick.AddListener([this, alive] {
        if (auto a = alive.lock(); a && *a) CloseShownAd();
    });

    AdInfo info = Info(id, rewarded);
    if (rewarded) {
        OnRewardedAdDisplayed.Raise(id, info);
        OnRewardedAdRevenuePaid.Raise(id, info);
    } else {
        OnInterstitialAdRevenuePaid.Raise(id, info);
    }
}

// The reward is raised before any closing, so it comes ahead of the hidden event. Without
// closeAtEnd the ad stays until CloseShownAd is called, as the button does.
void OfflineMediation::OnCountdownEnded(const std::string& id, bool rewarded) {
    if (rewarded) OnRewardedAdReceivedReward.Raise(id, Reward{"test reward", 1}, Info(id, true));
    if (options_.closeAtEnd) CloseShownAd();
}

bool OfflineMediation::IsShowing() const { return shown_ != nullptr; }

void OfflineMediation::CloseShownAd() {
    TestAdOverlay* overlay = shown_;
    if (!overlay) return;
    // Cleared first, so that a handler of the hidden event can show the next ad and a second close
    // returns early.
    shown_ = nullptr;
    // Copied because the overlay may be gone after Destroy.
    const std::string id = overlay->adUnitId;
    const bool rewarded = overlay->rewarded;
    overlay->runtime().Destroy(&overlay->gameObject());
    OnClosed(id, rewarded);
}

void OfflineMediation::OnClosed(const std::string& id, bool rewarded) {
    if (rewarded) OnRewardedAdHidden.Raise(id, Info(id, true));
    else OnInterstitialHidden.Raise(id, Info(id, false));
}

// ---- attribution and analytics ----------------------------------------------------

// Attribute values are the log's own values.
static_assert(std::is_same_v<AttributeValue, EventRecord::Value>);

namespace {

std::string KeyText(const AttributeValue& v) {
    return std::visit([](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>) return x;
        else return std::to_string(x);
    }, v);
}

} // namespace

void OfflineAttribution::Initialize(const std::string&, const std::string&) {
    // The credentials are not written anywhere.
    log_.Append(EventRecord("attribution", "initialize"));
}

void OfflineAttribution::Event(const std::string& name) { log_.Append(EventRecord("attribution", name)); }

void OfflineAttribution::Event(const std::string& name, const std::vector<AttributeValue>& kv) {
    EventRecord line("attribution", name, "attributes");
    line.fields.reserve(kv.size() / 2);
    // Walks key and value pairs: level, 3, mode gives one field, level = 3, as the last key has no
    // value. Writing i + 1 < size also copes with an empty list, where size - 1 would wrap round.
    for (size_t i = 0; i + 1 < kv.size(); i += 2) line.Add(KeyText(kv[i]), kv[i + 1]);
    log_.Append(std::move(line));
}

void OfflineAttribution::EventWithAttributes(const std::string& name, const Attributes& a) {
    EventRecord line("attribution", name, "attributes");
    line.fields.reserve(a.size());
    for (auto& [k, v] : a) line.Add(k, v);
    log_.Append(std::move(line));
}

void OfflineAttribution::AdRevenue(const AdRevenueRecord& r) {
    EventRecord line("attribution", "ad_revenue", "attributes");
    line.fields.reserve(6);
    line.Add("ad_platform", r.adPlatform).Add("currency", r.currency).Add("revenue", r.revenue);
    line.Add("ad_unit_id", r.adUnitId).Add("network", r.networkName).Add("placement", r.placementName);
    log_.Append(std::move(line));
}

void OfflineAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    worker_.After(readySeconds_, [done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void OfflineAnalytics::LogEvent(const std::string& name) { log_.Append(EventRecord("analytics", name)); }

void OfflineAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    EventRecord line("analytics", name, "parameters");
    line.fields.reserve(parameters.size());
    // The two variants list their types differently, so the visit unwraps the value and builds an
    // EventRecord value of the same type.
    for (auto& p : parameters)
        line.Add(p.name, std::visit([](const auto& v) { return EventRecord::Value(v); }, p.value));
    log_.Append(std::move(line));
}

void OfflineAnalytics::LogAppOpen() { log_.Append(EventRecord("analytics", "app_open")); }

void OfflineSocial::Init(std::function<void(bool)> done) {
    // Set first, so the callback, which runs before Init returns, finds it true.
    initialized_ = true;
    if (done) done(true);
}

} // namespace halcyra
