// The device backend on SDL's dummy driver: mixing runs on SDL's thread while the
// main thread keeps queueing (run under the sanitizers this checks the hand-over).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(SdlAudio, DeviceMixesWhileTheGameQueues) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Runtime rt;
    auto& sys = rt.Service<AudioSystem>();
    if (!sys.OpenDevice(48000, 256)) GTEST_SKIP() << "no SDL dummy audio driver";
    ASSERT_TRUE(sys.deviceOpen());

    Synth synth(sys.sampleRate());
    ClipPtr clip = synth.Tone("t", 660.f, 0.05f);
    auto* s = CreateObject("s")->AddComponent<AudioSource>(clip);
    for (int i = 0; i < 40; ++i) {
        s->Play();
        s->PlayOneShot(clip, 0.5f);
        s->SetPitch(i % 2 ? 1.2f : 0.8f);
        rt.Step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        LogCapture log(LogLevel::Error);
        float buf[16];
        sys.Render(buf, 8); // the device owns mixing now
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(buf[0], 0.f);
    }
    sys.CloseDevice();
    EXPECT_FALSE(sys.deviceOpen());
    ::unsetenv("SDL_AUDIODRIVER");
}
