#pragma once
// Sums the playing voices into device frames. The main thread only queues commands
// (Submit, under a short lock); the device thread applies them at the start of each
// Mix. Voices are a fixed pool, so mixing never allocates.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct MixCommand {
    enum class Kind : uint8_t {
        Play,   // start a voice for `source` (main voice, or a one-shot on top)
        Stop,   // stop the source's voices (`flag`: one-shots too)
        Pause,  // pause (`flag` true) or resume every voice of the source
        Params, // volume (mute folded in) and pitch of every voice of the source
        Loop,   // loop flag of the source's main voice
        Master, // listener volume
    };
    Kind kind = Kind::Play;
    uint32_t source = 0;
    bool flag = false;
    bool oneShot = false;
    float volume = 1.f;
    float pitch = 1.f;
    float scale = 1.f;     // one-shot volume scale
    double startFrame = 0; // in clip frames
    ClipPtr clip;
};

class Mixer {
public:
    static constexpr int kMaxVoices = 64;

    Mixer(int deviceRate = 48000, int deviceChannels = 2);

    // Only while nothing is mixing (before the device starts).
    void SetFormat(int deviceRate, int deviceChannels);
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Any thread.
    void Submit(const MixCommand& command);
    void Submit(MixCommand&& command);

    // Device thread (or the caller, when no device runs): writes frames * channels
    // interleaved floats, clamped to [-1, 1].
    void Mix(float* out, int frames);
    // Applies commands and moves the voices on as if `frames` had been mixed, without
    // producing output; keeps the headless backend's voices in step with time.
    void Skip(int64_t frames);

    // Device-thread view; tests read it between Mix calls.
    int activeVoices() const;

private:
    struct Voice {
        ClipPtr clip;
        uint32_t source = 0;
        uint64_t serial = 0;
        double pos = 0;
        float volume = 1.f, pitch = 1.f, scale = 1.f;
        bool active = false, loop = false, oneShot = false, paused = false;
    };
    void Apply();
    void Apply(MixCommand& c);
    Voice& FreeVoice();
    // Moves a voice by `frames` device frames; false once a one-pass voice has ended.
    bool Advance(Voice& v, double clipFrames);

    int rate_, channels_;
    float master_ = 1.f;
    uint64_t serial_ = 0;
    std::array<Voice, kMaxVoices> voices_;

    std::mutex lock_;
    std::vector<MixCommand> pending_, work_;
};

} // namespace engine
