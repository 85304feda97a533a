/*
 * Builds short clips with the synthesizer and checks measurable properties of their samples rather
 * than exact waveforms. The helpers reduce a clip to its loudest sample and to a count of sign
 * changes, which stand in for loudness and pitch. The envelope is tested on its own as a function
 * of time and total length, and the last test feeds integer PCM straight into a clip without the
 * synthesizer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

using namespace engine;

namespace {

float Peak(const AudioClip& c) {
    float p = 0;
    for (float x : c.data()) p = std::max(p, std::abs(x));
    return p;
}

int ZeroCrossings(const AudioClip& c, size_t from, size_t to) {
    int n = 0;
    // Starting at from + 1 keeps the i - 1 read inside the range. A sample of exactly 0 counts as
    // non-negative.
    for (size_t i = from + 1; i < to; ++i) n += (c.data()[i - 1] < 0) != (c.data()[i] < 0);
    return n;
}

TEST(Synth, ClipsLastAsAskedAndStayInRange) {
    Synth synth(22050);
    struct Case {
        const char* name;
        ClipPtr clip;
        float seconds;
        float amplitude;
    } cases[] = {
        {"sine", synth.Tone("sine", 440.f, 0.2f), 0.2f, 0.5f},
        {"square", synth.Tone("sq", 220.f, 0.1f, Wave::Square, {}, 0.3f), 0.1f, 0.3f},
        {"chirp", synth.Chirp("up", 200.f, 2000.f, 0.3f, Wave::Triangle), 0.3f, 0.5f},
        {"noise", synth.Noise("hit", 0.15f, Envelope::Pluck(0.1f), 0.8f, 0.6f), 0.15f, 1.f},
        {"click", synth.Click("tick"), 0.012f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clip->channels(), 1);
        EXPECT_EQ(c.clip->frequency(), 22050);
        // One sample of slack, since a length in seconds need not fall on a whole sample.
        EXPECT_NEAR(c.clip->length(), c.seconds, 1.f / 22050);
        EXPECT_LE(Peak(*c.clip), c.amplitude + 1e-5f);
        EXPECT_GT(Peak(*c.clip), c.amplitude * 0.2f) << "audible";
    }
}

TEST(Synth, EnvelopeShapesTheSound) {
    Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_EQ(env.At(0.f, 1.f), 0.f);
    EXPECT_NEAR(env.At(0.05f, 1.f), 0.5f, 1e-6f);
    EXPECT_NEAR(env.At(0.1f, 1.f), 1.f, 1e-6f);
    // Halfway through the decay from 1 to 0.5 gives 0.75; likewise 0.9 is halfway through the
    // final 0.2 s release, giving 0.25.
    EXPECT_NEAR(env.At(0.15f, 1.f), 0.75f, 1e-6f);
    EXPECT_NEAR(env.At(0.5f, 1.f), 0.5f, 1e-6f);
    EXPECT_NEAR(env.At(0.9f, 1.f), 0.25f, 1e-6f);
    EXPECT_EQ(env.At(1.f, 1.f), 0.f);
    // A sound shorter than attack + release still ends at silence.
    EXPECT_EQ(env.At(0.15f, 0.15f), 0.f);
}

TEST(Synth, ChirpRisesAndNoiseRepeatsPerSeed) {
    Synth synth(44100);
    ClipPtr up = synth.Chirp("up", 200.f, 3200.f, 0.4f, Wave::Sine, Envelope::Flat());
    const size_t half = up->data().size() / 2;
    // A sweep linear in frequency would average 950 Hz, then 2450 Hz, a ratio of about 2.6, and
    // fail. A constant-ratio sweep passes 800 Hz midway and gives about 4.
    EXPECT_GT(ZeroCrossings(*up, half, up->data().size()), 3 * ZeroCrossings(*up, 0, half));

    Synth a(44100, 7), b(44100, 7), c(44100, 8);
    EXPECT_EQ(a.Noise("n", 0.05f)->data(), b.Noise("n", 0.05f)->data());
    EXPECT_NE(a.Noise("n", 0.05f)->data(), c.Noise("n", 0.05f)->data());
}

TEST(AudioClip, Int16SamplesAndPartialFrames) {
    const int16_t pcm[] = {0, 16384, -32768, 32767, 99}; // two stereo frames and a stray sample
    ClipPtr clip = AudioClip::FromInt16("pcm", 2, 8000, pcm);
    EXPECT_EQ(clip->samples(), 2);
    // Full scale is 32768, so 16384 becomes 0.5 and -32768 becomes exactly -1.
    EXPECT_FLOAT_EQ(clip->At(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(clip->At(1, 0), -1.f);
    EXPECT_FLOAT_EQ(clip->length(), 2.f / 8000);
}

} // namespace
