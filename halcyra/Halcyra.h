#pragma once
// The publisher SDK's start-up. The app attaches it to the runtime with the outside
// services it binds, before the first scene; after that scene has loaded the SDK
// starts itself: it waits the configured delay (scaled time), starts the mediation
// SDK and, once that is ready, the social-network and attribution SDKs, hooks the
// ad revenue reporting, raises OnHalcyraInitialized once and hands over to the ads
// manager. Static state for the whole run; no injection, no signals.
#include <string>

#include "halcyra/Event.h"
#include "halcyra/OutsideSdks.h"

namespace engine { class Runtime; }

namespace halcyra {

enum class InitializationStatus { NotInitialized = 0, Initializing = 1, Initialized = 2 };

class Halcyra {
public:
    static constexpr const char* kVersion = "3.2.3";

    static inline InitializationStatus initializationStatus = InitializationStatus::NotInitialized;
    // Raised once when the start-up finishes, then emptied.
    static inline Event<> OnHalcyraInitialized;

    static bool isInitialized() { return initializationStatus == InitializationStatus::Initialized; }
    // Manual start, for builds that switch initializeOnLaunch off.
    static void Initialize();
    static void SetUserId(const std::string& userId);

    // Binds the outside services and hooks the first scene load of this runtime.
    static void Attach(engine::Runtime& runtime, const OutsideSdks& sdks);
    static const OutsideSdks& Sdks();
    // The runtime the SDK was attached to, or null: where its static parts make
    // their scene objects and find the camera.
    static engine::Runtime* AttachedRuntime();
    // Binds the services without a runtime (tests of the layers above).
    static void UseSdksForTests(const OutsideSdks& sdks);

    // The app's pause, resume and quit go straight to the attribution SDK.
    static void OnApplicationPause(bool paused);
    static void OnApplicationQuit();

    // Lets go of the outside services and forgets every piece of the SDK's static
    // state; the app calls it before its services go.
    static void Detach();
    static void ResetForTests() { Detach(); }

private:
    static void AfterSceneLoad();
    static void Start();
    static void OnMediationReady();
    static void PostStart();
};

} // namespace halcyra
