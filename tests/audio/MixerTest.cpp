// What the mixer makes of the playing sources: sums, volume, clamping, resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

ClipPtr Constant(float value, int frames, int rate = 48000) {
    return std::make_shared<const AudioClip>("dc", 1, rate, std::vector<float>(size_t(frames), value));
}

// Left channel of `frames` rendered frames.
std::vector<float> RenderLeft(AudioSystem& sys, int frames) {
    std::vector<float> buf(size_t(frames) * size_t(sys.channels()));
    sys.Render(buf.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) left[size_t(i)] = buf[size_t(i) * size_t(sys.channels())];
    return left;
}

TEST(Mixer, SumsScalesAndClampsVoices) {
    struct Voice {
        float value;
        float volume = 1.f;
        bool mute = false;
        float oneShotScale = 0.f; // above 0: played as a one-shot at that scale
    };
    struct Case {
        const char* name;
        std::vector<Voice> voices;
        float master;
        float expected;
    } cases[] = {
        {"single", {{0.25f}}, 1.f, 0.25f},
        {"two summed", {{0.25f}, {0.5f}}, 1.f, 0.75f},
        {"volume", {{0.5f, 0.5f}}, 1.f, 0.25f},
        {"muted voice drops out", {{0.5f}, {0.3f, 1.f, true}}, 1.f, 0.5f},
        {"one-shot scaled and by source volume", {{0.5f, 0.5f, false, 0.5f}}, 1.f, 0.125f},
        {"clamped high", {{0.8f}, {0.8f}}, 1.f, 1.f},
        {"clamped low", {{-0.8f}, {-0.8f}}, 1.f, -1.f},
        {"listener volume", {{0.4f}, {0.4f}}, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        auto& sys = rt.Service<AudioSystem>();
        sys.SetMasterVolume(c.master);
        for (const Voice& v : c.voices) {
            auto* s = CreateObject("v")->AddComponent<AudioSource>();
            s->SetVolume(v.volume);
            s->SetMute(v.mute);
            if (v.oneShotScale > 0) s->PlayOneShot(Constant(v.value, 4800), v.oneShotScale);
            else {
                s->SetClip(Constant(v.value, 4800));
                s->Play();
            }
        }
        const std::vector<float> out = RenderLeft(sys, 256);
        for (float x : out) ASSERT_NEAR(x, c.expected, 1e-6f);
    }
}

TEST(Mixer, ResamplesByClipRateAndPitch) {
    // A 1 kHz tone made at 44.1 kHz, heard on a 48 kHz device: pitch p must come out
    // as a clean p kHz sine at the device rate.
    for (float pitch : {1.f, 1.5f, 0.5f}) {
        SCOPED_TRACE(pitch);
        Runtime rt;
        auto& sys = rt.Service<AudioSystem>();
        ASSERT_EQ(sys.sampleRate(), 48000);
        Synth synth(44100);
        auto* s = CreateObject("tone")->AddComponent<AudioSource>(synth.Tone("a", 1000.f, 1.f, Wave::Sine,
                                                                              Envelope::Flat(), 0.5f));
        s->SetPitch(pitch);
        s->Play();
        const std::vector<float> out = RenderLeft(sys, 2000);
        for (int n = 0; n < 2000; ++n) {
            const double expected = 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * pitch * n / 48000.0);
            ASSERT_NEAR(out[size_t(n)], expected, 0.005) << "frame " << n;
        }
    }
}

TEST(Mixer, OnePassVoicesEndLoopingOnesWrap) {
    Runtime rt;
    auto& sys = rt.Service<AudioSystem>();
    auto* once = CreateObject("once")->AddComponent<AudioSource>(Constant(0.25f, 100));
    auto* looped = CreateObject("loop")->AddComponent<AudioSource>(Constant(0.5f, 100));
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    const std::vector<float> out = RenderLeft(sys, 350);
    EXPECT_NEAR(out[50], 0.75f, 1e-6f);
    // Past the end the one-pass clip is silent (its last frame fades to it), the loop goes on.
    EXPECT_NEAR(out[120], 0.5f, 1e-6f);
    EXPECT_NEAR(out[349], 0.5f, 1e-6f);

    looped->Stop();
    const std::vector<float> after = RenderLeft(sys, 16);
    for (float x : after) EXPECT_EQ(x, 0.f);
}

TEST(Mixer, LiveSettingsReachPlayingSounds) {
    Runtime rt;
    auto& sys = rt.Service<AudioSystem>();
    auto* s = CreateObject("s")->AddComponent<AudioSource>(Constant(0.5f, 48000));
    s->Play();
    s->PlayOneShot(Constant(0.2f, 48000));
    EXPECT_NEAR(RenderLeft(sys, 8)[0], 0.7f, 1e-6f);
    s->SetVolume(0.5f);
    EXPECT_NEAR(RenderLeft(sys, 8)[0], 0.35f, 1e-6f);
    s->Pause();
    EXPECT_EQ(RenderLeft(sys, 8)[0], 0.f);
    s->UnPause();
    s->SetMute(true);
    EXPECT_EQ(RenderLeft(sys, 8)[0], 0.f);
    s->SetMute(false);
    EXPECT_NEAR(RenderLeft(sys, 8)[0], 0.35f, 1e-6f);
}

TEST(Mixer, HeadlessFramesMoveVoicesOnWithTime) {
    // Without a device nothing pulls audio; the frame loop must still age the voices
    // (and drain the queue) so a finished clip is not heard later.
    Runtime rt;
    auto& sys = rt.Service<AudioSystem>();
    auto* s = CreateObject("s")->AddComponent<AudioSource>(Constant(0.5f, 4800)); // 0.1 s
    s->Play();
    for (int i = 0; i < 3; ++i) rt.Step(0.05f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(RenderLeft(sys, 8)[0], 0.f);
}

TEST(Mixer, VoicePoolGivesWayToNewSounds) {
    Runtime rt;
    auto& sys = rt.Service<AudioSystem>();
    auto* s = CreateObject("s")->AddComponent<AudioSource>();
    for (int i = 0; i < Mixer::kMaxVoices; ++i) s->PlayOneShot(Constant(0.f, 48000));
    s->PlayOneShot(Constant(0.5f, 48000)); // the oldest silent voice makes room
    EXPECT_NEAR(RenderLeft(sys, 4)[0], 0.5f, 1e-6f);
}

} // namespace
