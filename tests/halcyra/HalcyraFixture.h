#pragma once
// The SDK attached to a headless runtime with recording fakes of every outside
// service, a first scene loaded and the SDK's static state reset afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/RecordingSdks.h"
#include "tests/storage/TempDir.h"

namespace halcyra::testing {

class HalcyraFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        attached = false;
        Halcyra::ResetForTests();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        settings.logLevel = LogLevel::Debug;
        settings.adSettings.AOS_IS_AdUnitID = "is-unit";
        settings.adSettings.AOS_RV_AdUnitID = "rv-unit";
        settings.adSettings.AOS_BN_AdUnitID = "bn-unit";
        build.mediationSdkKey = "placeholder-key";
        runtime = std::make_unique<engine::Runtime>();
        runtime->AddSceneToBuild("First", [](engine::Scene&) {});
    }
    void TearDown() override {
        Halcyra::ResetForTests();
        runtime.reset();
        engine::PlayerPrefs::Close();
        engine::Paths::SetDataDir({});
    }

    // Applies the settings, attaches the SDK and loads the first scene.
    void Attach() {
        attached = true;
        HalcyraSettings::UseForTests(settings);
        HalcyraBuildSettings::UseForTests(build);
        Halcyra::Attach(*runtime, sdks);
        runtime->LoadScene(0);
    }
    OutsideSdks Fakes() {
        OutsideSdks s;
        s.mediation = &mediation;
        s.attribution = &attribution;
        s.analytics = &analytics;
        s.social = &social;
        s.device = &device;
        return s;
    }
    void Frames(int n) { runtime->RunFrames(n, kFrame); }
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    // Runs frames until the condition holds, at most `limit` of them.
    template <class F> bool FramesUntil(F condition, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            runtime->Step(kFrame);
        }
        return condition();
    }
    // Runs frames, a few milliseconds of wall time apart, until the condition holds:
    // for waits on other threads (a download). At most `seconds` of wall time.
    template <class F> bool WallUntil(F condition, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runtime->Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Attaches, lets the delay pass and makes the mediation SDK ready.
    void StartSdk() {
        if (!attached) Attach();
        Seconds(settings.initializationDelay + 0.1f);
        mediation.BecomeReady();
        Frames(2);
    }

    testutil::TempDir dir;
    HalcyraSettings settings;
    HalcyraBuildSettings build;
    RecordingMediation mediation;
    RecordingAttribution attribution;
    RecordingAnalyticsSdk analytics;
    RecordingSocial social;
    FakeDevice device;
    RecordingAudioLogo audio;
    RecordingInGameAds inGame;
    RecordingHeaderBidding bidding;
    OutsideSdks sdks = Fakes();
    std::unique_ptr<engine::Runtime> runtime;
    bool attached = false;
};

} // namespace halcyra::testing
