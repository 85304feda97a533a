#pragma once
// Procedural clips: the game ships no sound files, every effect is made here at start.
// Output is mono float at the synth's sample rate; the same seed gives the same noise.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw };

// Attack, decay and release in seconds; sustain is a level (0..1) held between the
// decay and the release, which ends the clip.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;

    static Envelope Flat() { return {0.f, 0.f, 1.f, 0.f}; }
    static Envelope Pluck(float decaySeconds) { return {0.002f, decaySeconds, 0.f, 0.f}; }
    // Gain at time t of a sound lasting `duration` seconds.
    float At(float t, float duration) const;
};

class Synth {
public:
    explicit Synth(int sampleRate = 44100, uint32_t seed = 0x5eed1234u);

    int sampleRate() const { return rate_; }

    ClipPtr Tone(std::string name, float frequency, float seconds, Wave wave = Wave::Sine,
                 Envelope env = {}, float amplitude = 0.5f) const;
    // A sweep from one frequency to another (exponential in pitch, as the ear hears it).
    ClipPtr Chirp(std::string name, float fromHz, float toHz, float seconds, Wave wave = Wave::Sine,
                  Envelope env = {}, float amplitude = 0.5f) const;
    // White noise through a one-pole low-pass; smoothing 0 is raw noise, near 1 a rumble.
    ClipPtr Noise(std::string name, float seconds, Envelope env = Envelope::Pluck(0.08f), float amplitude = 0.5f,
                  float smoothing = 0.f);
    // A short decaying impulse for UI ticks.
    ClipPtr Click(std::string name, float seconds = 0.012f, float amplitude = 0.6f);
    ClipPtr Silence(std::string name, float seconds) const;

private:
    int Frames(float seconds) const;
    float NextNoise();

    int rate_;
    uint32_t state_;
};

} // namespace engine
