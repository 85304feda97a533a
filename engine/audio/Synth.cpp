/*
 * Computes sounds sample by sample and wraps them as mono clips. Apart from silence, a generator
 * fills its buffer with a waveform or noise and shapes it with a gain that changes over time.
 * Noise and Click draw from the same random state, so the order in which they are called affects
 * what each produces; the const generators leave that state alone.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

float WaveAt(Wave wave, double phase) { // phase in cycles, [0, 1)
    switch (wave) {
    case Wave::Sine: return float(std::sin(kTwoPi * phase));
    case Wave::Square: return phase < 0.5 ? 1.f : -1.f;
    // Rises from -1 at phase 0 to 1 at 0.5 and falls back, crossing zero at 0.25 and 0.75.
    case Wave::Triangle: return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw: return float(2.0 * phase - 1.0);
    }
    return 0.f;
}

} // namespace

float Envelope::At(float t, float duration) const {
    const float a = std::max(attack, 0.f), d = std::max(decay, 0.f), r = std::max(release, 0.f);
    float level;
    // A stage of zero length is passed over, so it never divides by zero. With attack 0.005, decay
    // 0.05 and sustain 0.7, t = 0.03 is halfway through the decay and gives 0.85.
    if (t < a) level = t / a;
    else if (t < a + d) level = 1.f - (1.f - sustain) * ((t - a) / d);
    else level = sustain;
    // The release fades from wherever the sound is when it starts.
    const float releaseStart = duration - r;
    // A release longer than the sound starts part way down: 0.2 s of release on a 0.1 s sound
    // begins at half level.
    if (r > 0 && t > releaseStart) level *= std::clamp((duration - t) / r, 0.f, 1.f);
    return std::clamp(level, 0.f, 1.f);
}

// Xorshift never leaves a state of zero, so a zero seed is replaced by 1.
Synth::Synth(int sampleRate, uint32_t seed) : rate_(std::max(sampleRate, 1)), state_(seed ? seed : 1u) {}

int Synth::Frames(float seconds) const { return std::max(0, int(std::lround(double(seconds) * rate_))); }

float Synth::NextNoise() {
    // xorshift32: cheap, and independent of the game's random stream.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(double(state_) / 2147483648.0 - 1.0);
}

ClipPtr Synth::Tone(std::string name, float frequency, float seconds, Wave wave, Envelope env,
                    float amplitude) const {
    return Chirp(std::move(name), frequency, frequency, seconds, wave, env, amplitude);
}

ClipPtr Synth::Chirp(std::string name, float fromHz, float toHz, float seconds, Wave wave, Envelope env,
                     float amplitude) const {
    const int n = Frames(seconds);
    std::vector<float> s(static_cast<size_t>(n));
    // Kept at 1 Hz or more, so the ratio and its power are defined for zero or negative input.
    const double f0 = std::max(fromHz, 1.f), f1 = std::max(toHz, 1.f);
    const double ratio = f1 / f0;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double u = n > 1 ? double(i) / (n - 1) : 0.0;
        // Equal times give equal ratios: from 200 to 800 Hz, the middle is 400 and not 500.
        const double f = f0 * std::pow(ratio, u);
        const float t = float(double(i) / rate_);
        s[size_t(i)] = amplitude * env.At(t, seconds) * WaveAt(wave, phase);
        // Summing the phase keeps the wave continuous while the frequency changes. The wrap keeps
        // it in the range WaveAt expects.
        phase += f / rate_;
        phase -= std::floor(phase);
    }
    return std::make_shared<const AudioClip>(std::move(name), 1, rate_, std::move(s));
}

ClipPtr Synth::Noise(std::string name, float seconds, Envelope env, float amplitude, float smoothing) {
    const int n = Frames(seconds);
    std::vector<float> s(static_cast<size_t>(n));
    // At 1 the filter would never take in new noise and makeup would divide by zero.
    const float k = std::clamp(smoothing, 0.f, 0.999f);
    // Low-passing loses level; scale back so the amplitude means about the same.
    const float makeup = std::sqrt((1.f + k) / (1.f - k));
    float y = 0;
    for (int i = 0; i < n; ++i) {
        y = k * y + (1.f - k) * NextNoise();
        const float t = float(double(i) / rate_);
        s[size_t(i)] = std::clamp(amplitude * env.At(t, seconds) * y * makeup, -1.f, 1.f);
    }
    return std::make_shared<const AudioClip>(std::move(name), 1, rate_, std::move(s));
}

ClipPtr Synth::Click(std::string name, float seconds, float amplitude) {
    const int n = Frames(seconds);
    std::vector<float> s(static_cast<size_t>(n));
    // A fifth of the length, so the decay ends near exp(-5), under 1 percent. The lower bound
    // avoids dividing by zero.
    const double tau = std::max(double(seconds) / 5.0, 1e-4);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate_;
        // Alternating impulse train under a fast decay: a bright tick without a pitch.
        s[size_t(i)] = amplitude * float(std::exp(-t / tau)) * (i % 2 ? -1.f : 1.f) * (0.6f + 0.4f * NextNoise());
    }
    return std::make_shared<const AudioClip>(std::move(name), 1, rate_, std::move(s));
}

ClipPtr Synth::Silence(std::string name, float seconds) const {
    return std::make_shared<const AudioClip>(std::move(name), 1, rate_, std::vector<float>(size_t(Frames(seconds))));
}

} // namespace engine
