/*
 * Runs the start-up as a chain of callbacks. Attach listens for a scene load, AfterSceneLoad
 * schedules Start, Start asks the mediation SDK to initialise, and its ready report brings
 * PostStart onto the main thread through the dispatcher. initializationStatus guards the chain, so
 * a repeated Start or PostStart turns back. The bound services, callback slots and generation
 * share one StartState, which Detach replaces. A null service is skipped, except that without
 * mediation the chain stops in Initializing.
 */
#include "halcyra/Halcyra.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "halcyra/AdsManager.h"
#include "halcyra/EventTracker.h"
#include "halcyra/HalcyraLogger.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/HttpClient.h"
#include "halcyra/MainThreadDispatcher.h"
#include "halcyra/Privacy.h"

namespace halcyra {
namespace {

struct StartState {
    OutsideSdks sdks;
    engine::Runtime* runtime = nullptr;
    // Later scene loads of the same runtime find this set and do nothing.
    bool sceneLoadSeen = false;
    int readyCallback = 0;
    // Slots for interstitial, rewarded and banner revenue, in that order.
    int revenueCallbacks[3] = {0, 0, 0};
    int generation = 0; // a reset orphans the listeners of earlier runtimes
};
StartState& State() {
    static StartState s;
    return s;
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

} // namespace

const OutsideSdks& Halcyra::Sdks() { return State().sdks; }
engine::Runtime* Halcyra::AttachedRuntime() { return State().runtime; }

// Makes the calling thread the main one, as Attach does, but hooks no scene load, so the start-up
// has to be triggered through Initialize.
void Halcyra::UseSdksForTests(const OutsideSdks& sdks) {
    SetMainThread();
    State().sdks = sdks;
}

void Halcyra::Attach(engine::Runtime& runtime, const OutsideSdks& sdks) {
    StartState& s = State();
    SetMainThread();
    s.sdks = sdks;
    s.runtime = &runtime;
    s.sceneLoadSeen = false;
    AdsManager::RegisterHooks(sdks);
    // Copied into the listener, which may outlive this attachment. After a Detach the stored
    // number has moved on, so the old listener returns without touching the new state.
    const int generation = s.generation;
    runtime.AddSceneLoadedListener([generation](engine::Scene&) {
        StartState& st = State();
        if (st.generation != generation || st.sceneLoadSeen) return;
        st.sceneLoadSeen = true;
        AfterSceneLoad();
    });
}

void Halcyra::AfterSceneLoad() {
    initializationStatus = InitializationStatus::NotInitialized;
    // Made here, on the main thread, so no worker-thread callback ever creates it.
    MainThreadDispatcher::Instance();
    // Without a settings asset nothing is scheduled. The event trackers below are set up either
    // way, and do not wait for the delay.
    HalcyraSettings* settings = HalcyraSettings::Instance();
    if (settings && settings->initializeOnLaunch) {
        const float delay = settings->initializationDelay;
        MainThreadDispatcher::EnqueueCoroutine([delay]() -> engine::Task {
            co_await engine::Async::Seconds(delay);
            Start();
        });
    }
    EventTracker::AfterSceneLoad();
}

// Refused while the automatic start is switched on, so a manual call cannot cut the configured
// delay short. With no settings asset the call goes through to Start, which then stops for lack of
// ad settings.
void Halcyra::Initialize() {
    HalcyraSettings* settings = HalcyraSettings::Instance();
    if (settings && settings->initializeOnLaunch) {
        HalcyraLogger::Warn("initializeOnLaunch is true. Please do not call Initialize() manually.");
        return;
    }
    Start();
}

void Halcyra::Start() {
    if (initializationStatus != InitializationStatus::NotInitialized) {
        HalcyraLogger::Warn("Halcyra is already initialized or initializing!");
        return;
    }
    // Set before the checks below, so a start that fails on them also blocks later ones: they log
    // a warning until Detach or a new first scene load puts the status back.
    initializationStatus = InitializationStatus::Initializing;
    HalcyraLogger::Info("Initializing the mediation SDK");
    StartState& s = State();
    AdSettings* ads = HalcyraSettings::AdSettings();
    if (!s.sdks.mediation || !ads) {
        HalcyraLogger::Error("No mediation SDK or ad settings: the SDK stays initializing");
        return;
    }
    // The handler goes in before InitializeSdk, so a ready report raised during that call is not
    // missed.
    s.sdks.mediation->OnSdkInitialized.Replace(s.readyCallback, [] { OnMediationReady(); });
    s.sdks.mediation->SetSdkKey(HalcyraBuildSettings::Get().mediationSdkKey);
    s.sdks.mediation->InitializeSdk({ads->interstitialAdUnitId(), ads->rewardedAdUnitId(), ads->bannerAdUnitId()});
}

void Halcyra::OnMediationReady() {
    // On whatever thread the mediation SDK uses: prepare and queue, nothing more.
    Privacy::PrepareSettings(0);
    // The status is not checked here; two reports queue two PostStart calls and the second one
    // turns back.
    MainThreadDispatcher::Enqueue([] { PostStart(); });
}

void Halcyra::PostStart() {
    // A mediation SDK that reports ready twice starts nothing twice.
    if (initializationStatus == InitializationStatus::Initialized) return;
    StartState& s = State();
    HalcyraLogger::Info("Initializing the social-network SDK");
    if (ISocialSdk* social = s.sdks.social) {
        // A standard exception from the social-network SDK ends here, so the attribution SDK and
        // the revenue hooks below still get their turn.
        try {
            if (social->IsInitialized()) {
                social->ActivateApp();
            } else {
                // The callback may come after this method has returned and holds the raw pointer,
                // so the service must live until then.
                social->Init([social](bool succeeded) {
                    if (succeeded) social->ActivateApp();
                    else HalcyraLogger::Warn("Failed to initialize the social-network SDK");
                });
            }
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            HalcyraLogger::Warn("Social-network SDK start failed");
        }
    }

    HalcyraLogger::Info("Initializing the attribution SDK");
    if (IAttributionSdk* attribution = s.sdks.attribution) {
        const HalcyraBuildSettings& build = HalcyraBuildSettings::Get();
        attribution->Initialize(build.attributionApiKey, build.attributionSecret);
        attribution->RegisterForAdNetworkAttribution();
    }

    if (IMediationSdk* m = s.sdks.mediation) {
        // One handler serves all three ad formats. OnMain carries the id and info to the main
        // thread as values, since the mediation SDK may report from another thread.
        auto send = OnMain<std::string, AdInfo>(
            [](std::string id, AdInfo info) { SingularAdDataSender::SendAdData(id, info); });
        m->OnInterstitialAdRevenuePaid.Replace(s.revenueCallbacks[0], send);
        m->OnRewardedAdRevenuePaid.Replace(s.revenueCallbacks[1], send);
        m->OnBannerAdRevenuePaid.Replace(s.revenueCallbacks[2], send);
    }

    // Queued as a separate step, which reads the ad settings when it runs rather than now. With
    // initializeOnLoad off the manager is prepared but no ads are initialised.
    MainThreadDispatcher::Enqueue([] {
        AdsManager::PrepareManager();
        AdSettings* ads = HalcyraSettings::AdSettings();
        if (ads && ads->initializeOnLoad) AdsManager::Initialize(AdType::All);
    });

    // Switched before the event is raised, so a listener that asks isInitialized() gets true.
    initializationStatus = InitializationStatus::Initialized;
    HalcyraSettings* settings = HalcyraSettings::Instance();
    const LogLevel level = settings ? settings->logLevel : LogLevel::Warning;
    const bool testMode = settings && settings->isTestMode;
    // An Info line (3), so at the default level Warning (2) it is not written.
    HalcyraLogger::Info(std::string("\n================== Halcyra ") + kVersion + " ==================\n    Log Level: " +
                        LogLevelName(level) + "\n    Test Mode: " + BoolText(testMode) +
                        "\n========================================================\n");
    OnHalcyraInitialized.RaiseOnce();
}

// Works at any stage of the start-up. An empty id is turned away before anything is stored, so the
// saved id and both SDKs keep what they had.
void Halcyra::SetUserId(const std::string& userId) {
    if (userId.empty()) {
        HalcyraLogger::Warn("User ID is null or empty!");
        return;
    }
    engine::PlayerPrefs::SetString("HalcyraUserId", userId);
    const OutsideSdks& sdks = State().sdks;
    if (sdks.mediation) sdks.mediation->SetUserId(userId);
    if (sdks.attribution) sdks.attribution->SetCustomUserId(userId);
    HalcyraLogger::Info("User ID is set to " + userId);
}

void Halcyra::OnApplicationPause(bool paused) {
    if (IAttributionSdk* a = State().sdks.attribution) a->Event(paused ? "Session_Pause" : "Session_Resune");
}

void Halcyra::OnApplicationQuit() {
    if (IAttributionSdk* a = State().sdks.attribution) a->Event("Session_End");
}

// The new state takes over the old generation plus one. Were it to restart at 0, a listener
// registered under generation 0 would match again and start the SDK for a runtime that is gone.
// The wait comes first, so whatever was queued up to its end is dropped by ClearQueue along with
// the rest.
void Halcyra::Detach() {
    HttpClient::Shared().Wait();
    StartState& s = State();
    const int generation = s.generation + 1;
    s = StartState{};
    s.generation = generation;
    initializationStatus = InitializationStatus::NotInitialized;
    OnHalcyraInitialized.Clear();
    MainThreadDispatcher::ClearQueue();
    AdsManager::ResetForTests();
    EventTracker::ResetForTests();
    Privacy::ResetForTests();
    HalcyraSettings::ResetCache();
    HalcyraBuildSettings::ResetCache();
}

} // namespace halcyra
