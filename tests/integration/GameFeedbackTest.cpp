// Sound and touch in the composed game: a shipped level played headless makes the
// road's sounds as its events happen, and none with the sound toggle off; the click
// of a button plays "ButtonClick" and a light vibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "kit/feedback/AudioManager.h"
#include "kit/feedback/HapticsBridge.h"
#include "kit/feedback/SoundManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/MainCanvas.h"
#include "kit/ui/Popups.h"
#include "tests/player/RunDriver.h"
#include "tests/support/GameFixture.h"
#include "tests/support/FeedbackRig.h"

namespace {

using Trellan::AudioClipType;
using Trellan::HapticType;

class GameFeedback : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        Listen();
    }
    // The bridge and the play listener on the current app and runtime.
    void Listen() {
        app->AddSceneInstallerHook([this](engine::di::SceneContext& s) {
            s.GetContainer().BindInstance<Trellan::IHapticsBridge>(bridge);
        });
        runtime->Service<engine::AudioSystem>().SetPlayListener([this](const engine::AudioSource& s, const engine::AudioClip& c) {
            if (!app->sceneContext()) return;
            engine::di::Container& scene = app->sceneContext()->GetContainer();
            auto* kit = scene.TryResolve<Trellan::SoundManager>();
            auto* clips = scene.TryResolve<Trellan::AudioClips>();
            if (kit && kit->soundSource() == &s) named.push_back(c.name());
            else if (const Trellan::AudioClipData* d = clips ? clips->EntryOf(&c) : nullptr) sounds.push_back(d->type);
        });
    }
    // Quits the game and starts it again over the same data folder.
    void Restart() {
        driver.reset();
        app.reset();
        runtime.reset();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(dir / "prefs.db");
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*runtime);
        Listen();
    }
    void TearDown() override {
        driver.reset();
        GameFixture::TearDown();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    // Plays level `n` holding one lane; `soundOff` first turns the sound toggle off
    // with a click. The loudest mixed sample of the run goes to `peak`.
    void PlayLevel(int n, float lane, bool soundOff = false) {
        StartInGameScene();
        Bus().Subscribe<Trellan::OnLevelCompletedSignal>([this] { ++completed; });
        Bus().Subscribe<Trellan::GetBulletSignal>([this] { ++pickups; });
        if (soundOff) SoundToggle()->Clicked();
        Project<Trellan::LevelManager>().LoadLevel(n);
        Frames(3);
        sounds.clear();
        driver = std::make_unique<playertest::RunDriver>(*runtime);
        ASSERT_TRUE(driver->Start());
        auto& audio = runtime->Service<engine::AudioSystem>();
        std::vector<float> buffer(size_t(256 * audio.channels()));
        driver->Run(60 * 90, playertest::Scripted({{0, lane}}), [&] {
            audio.Render(buffer.data(), 256);
            for (float v : buffer) peak = std::max(peak, std::abs(v));
            return completed > 0;
        });
    }
    Trellan::UIToggle* SoundToggle() {
        auto* popup = runtime->activeScene()->FindObjectOfType<Trellan::SettingsPopup>(true);
        return popup ? popup->SoundToggle() : nullptr;
    }
    int Count(AudioClipType t) const { return int(std::count(sounds.begin(), sounds.end(), t)); }
    // The sounds with repeats folded: "GateHit BulletHit ...".
    std::string Runs() const {
        std::string out;
        for (size_t i = 0; i < sounds.size(); ++i)
            if (i == 0 || sounds[i] != sounds[i - 1]) out += std::string(out.empty() ? "" : " ") + std::string(ToString(sounds[i]));
        return out;
    }

    Trellan::RecordingHapticsBridge bridge;
    std::unique_ptr<playertest::RunDriver> driver;
    std::vector<AudioClipType> sounds;
    std::vector<std::string> named; // the kit's sound sets, by clip name
    int completed = 0, pickups = 0;
    float peak = 0;
};

// Level_1, left lane: a range gate pair at z 14, bullets and breakables on the way,
// the second gate pair at z 174, then the level-end blocks.
TEST_F(GameFeedback, ALevelSoundsItsGatesPickupsAndHitsInTheOrderItMeetsThem) {
    PlayLevel(1, -1.25f);
    ASSERT_EQ(completed, 1);
    const std::string runs = Runs();
    SCOPED_TRACE(runs);
    // Gates first, the road's pickups between the two gate pairs, blocks at the end.
    ASSERT_GE(runs.size(), 8u);
    EXPECT_EQ(runs.rfind("GateHit BulletHit", 0), 0u);
    const size_t lastGate = runs.rfind("GateHit");
    ASSERT_NE(lastGate, runs.find("GateHit")) << "the second gate pair";
    EXPECT_EQ(runs.substr(lastGate), "GateHit BulletHit") << "only block hits after the last gates";
    const std::string middle = runs.substr(0, lastGate);
    EXPECT_NE(middle.find("BulletAdded"), std::string::npos);
    EXPECT_GT(pickups, 0);
    for (AudioClipType t : sounds)
        EXPECT_TRUE(t == AudioClipType::GateHit || t == AudioClipType::BulletHit || t == AudioClipType::BulletAdded ||
                    t == AudioClipType::CapacityIncreased)
            << ToString(t);
    EXPECT_GT(peak, 0.01f) << "the mixed output is heard";
    // Hits, pickups and the finish line buzz lightly; the reward area and the level-end
    // blocks the player drives into, with the default kind.
    EXPECT_GT(std::count(bridge.calls.begin(), bridge.calls.end(), HapticType::Light), 0);
    EXPECT_GT(std::count(bridge.calls.begin(), bridge.calls.end(), HapticType::Default), 0);
}

TEST_F(GameFeedback, WithTheSoundToggleOffALevelIsSilent) {
    PlayLevel(1, -1.25f, /*soundOff=*/true);
    ASSERT_EQ(completed, 1);
    EXPECT_TRUE(sounds.empty()) << Runs();
    EXPECT_EQ(peak, 0.f);
    EXPECT_FALSE(bridge.calls.empty()) << "the haptic toggle is another switch";
}

TEST_F(GameFeedback, AClickPlaysButtonClickAndALightBuzzUnlessItsToggleIsOff) {
    StartInGameScene();
    Trellan::UIToggle* sound = SoundToggle();
    ASSERT_NE(sound, nullptr);
    bridge.calls.clear();
    sound->Clicked(); // turns sound off; the click is heard before the signal acts
    EXPECT_EQ(named, std::vector<std::string>{"ButtonClick"});
    EXPECT_EQ(bridge.calls, std::vector{HapticType::Light});

    sound->Clicked(); // back on, with its click
    EXPECT_EQ(named.size(), 2u);

    auto* popup = runtime->activeScene()->FindObjectOfType<Trellan::SettingsPopup>(true);
    popup->HapticToggle()->Clicked(); // off: its own click does not buzz
    EXPECT_EQ(bridge.calls.size(), 2u);
    sound->Clicked();
    EXPECT_EQ(bridge.calls.size(), 2u) << "the haptic toggle is off";
}

TEST_F(GameFeedback, ASoundToggleSavedOffKeepsTheNextSessionSilent) {
    StartInGameScene();
    ASSERT_NE(SoundToggle(), nullptr);
    SoundToggle()->Clicked(); // off
    Restart();
    named.clear();
    PlayLevel(1, -1.25f);
    ASSERT_EQ(completed, 1);
    EXPECT_FALSE(SoundToggle()->GetToggleState());
    EXPECT_TRUE(sounds.empty()) << Runs();
    EXPECT_EQ(peak, 0.f);
    SoundToggle()->Clicked(); // on again: its own click is heard
    EXPECT_EQ(named, std::vector<std::string>{"ButtonClick"});
}

TEST_F(GameFeedback, ARandomSoundFromAnEmptyListPlaysNothingAndWarnsOnce) {
    StartInGameScene();
    engine::LogCapture log(engine::LogLevel::Warning);
    auto& kit = SceneService<Trellan::SoundManager>();
    kit.PlayRandomSound({});
    kit.PlayRandomSound({});
    EXPECT_TRUE(named.empty());
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("empty list"));
}

} // namespace
