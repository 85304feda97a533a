// Playback state as the game sees it, on the headless backend.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Members are built in the order written: the runtime has to exist before CreateObject, which is
// not handed one, and the synth before the clip it makes.
struct AudioSourceTest : ::testing::Test {
    Runtime rt;
    Synth synth{8000};
    ClipPtr clip = synth.Tone("beep", 440.f, 0.5f); // half a second
    GameObject* go = CreateObject("speaker");
    AudioSource* src = go->AddComponent<AudioSource>();

    void Seconds(float s) { // 0.05 s frames
        // The added half rounds to the nearest whole number of frames, so a quotient a hair under
        // 7 for 0.35 s still gives 7 steps and not 6.
        for (int i = 0, n = int(s / 0.05f + 0.5f); i < n; ++i) rt.Step(0.05f);
    }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    src->SetClip(clip);
    EXPECT_FALSE(src->isPlaying()) << "playOnAwake is off by default";
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.3f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.3f, 1e-4);
    // That makes 0.55 s in all, past the 0.5 s clip. A clip that has run out also goes back to
    // time 0.
    Seconds(0.25f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.f);
}

TEST_F(AudioSourceTest, LoopWrapsAndRealTimeIgnoresTheTimeScale) {
    src->SetClip(clip);
    src->SetLoop(true);
    src->Play();
    Time::SetTimeScale(0.f); // a paused game still hears its sounds run
    Seconds(1.2f);
    EXPECT_TRUE(src->isPlaying());
    // 1.2 s through a 0.5 s clip is two full rounds and 0.2 s more.
    EXPECT_NEAR(src->time(), 0.2f, 1e-3);
    // Looping can be turned off in mid-play: from 0.2 s, another 0.35 s passes the end at 0.5 s
    // and the clip stops there instead of wrapping.
    src->SetLoop(false);
    Seconds(0.35f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesPlaybackSpeed) {
    src->SetClip(clip);
    src->SetPitch(2.f);
    src->Play();
    Seconds(0.2f);
    // Time is the position in the clip, not the time elapsed: 0.2 s at double speed is 0.4 s in.
    // The next 0.05 s adds 0.1 s and reaches the end.
    EXPECT_NEAR(src->time(), 0.4f, 1e-3);
    Seconds(0.05f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsAndPlayRestarts) {
    src->SetClip(clip);
    src->Play();
    Seconds(0.2f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    Seconds(1.f);
    EXPECT_NEAR(src->time(), 0.2f, 1e-4);
    src->UnPause();
    Seconds(0.1f);
    EXPECT_NEAR(src->time(), 0.3f, 1e-4);
    // Play on a clip that is already running starts it over from 0, unlike UnPause, which went on
    // from 0.2 s.
    src->Play();
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutMakingTheSourcePlay) {
    ClipPtr shortClip = synth.Click("tick", 0.1f);
    src->PlayOneShot(shortClip);
    src->PlayOneShot(clip, 0.5f);
    // One-shots are counted apart, and isPlaying speaks only for the source's own clip. After 0.15
    // s the 0.1 s tick is over and the half-second tone remains.
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->playingOneShots(), 2);
    Seconds(0.15f);
    EXPECT_EQ(src->playingOneShots(), 1);
    src->Stop(); // ends one-shots too
    EXPECT_EQ(src->playingOneShots(), 0);

    src->PlayOneShot(nullptr); // an empty clip is nothing to play
    EXPECT_EQ(src->playingOneShots(), 0);
}

TEST_F(AudioSourceTest, InactiveSourcesNeitherPlayNorKeepPlaying) {
    src->SetClip(clip);
    src->SetLoop(true);
    src->Play();
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    {
        // The capture opens just before Play, so the single warning counted is the one for playing
        // on an inactive object.
        LogCapture log(LogLevel::Warning);
        src->Play();
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    GameObject* other = CreateObject("autoplay");
    // The object is switched off before the source is added, so playOnAwake has to wait for the
    // activation further down.
    other->SetActive(false);
    auto* autoplay = other->AddComponent<AudioSource>(clip, true);
    EXPECT_FALSE(autoplay->isPlaying());
    other->SetActive(true);
    EXPECT_TRUE(autoplay->isPlaying()) << "playOnAwake starts the clip when the object comes alive";
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    src->SetClip(clip);
    src->Play();
    Seconds(0.1f);
    // The new clip is only set, not started; it needs its own Play.
    src->SetClip(synth.Tone("other", 220.f, 1.f));
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.f);
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheSystem) {
    auto& sys = rt.Service<AudioSystem>();
    // The fixture's own source is already registered, so the test compares with this count and not
    // with zero.
    const size_t before = sys.sourceCount();
    GameObject* tmp = CreateObject("tmp");
    tmp->AddComponent<AudioSource>(clip)->Play();
    EXPECT_EQ(sys.sourceCount(), before + 1);
    Destroy(tmp);
    // The count is read after a frame has run, which gives the destroyed object the chance to
    // leave the system.
    rt.Step(0.05f);
    EXPECT_EQ(sys.sourceCount(), before);
    Seconds(0.1f); // advancing must not touch the destroyed source
}

} // namespace
