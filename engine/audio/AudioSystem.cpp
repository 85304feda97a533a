/*
 * Ties the sources' per-frame playback state to the mixer and settles who drives the mixing. A
 * hook at the end of each frame advances the registered sources by unscaled time, and what they
 * change reaches the mixer as queued commands. While device_ is nonzero, SDL's audio thread
 * applies those commands through the callback. While it is zero, the frame hook skips the mixer
 * forward instead, and Render may pull frames.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/AudioSource.h"
#include "engine/core/HookOrder.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// ALSA writes its own lines to stderr while SDL probes a machine without a sound
// card; our warning already says what happened, so they are held back meanwhile.
class QuietStderr {
public:
#if defined(__linux__) && !defined(__ANDROID__)
    QuietStderr() {
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // Descriptor 2 belongs to the whole process, so the object should live no longer than the
        // probing does. If either descriptor could not be had, stderr stays as it is.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_ = -1;
#endif
};

void SdlCallback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<Mixer*>(user);
    // SDL counts len in bytes over all channels: 8192 bytes of stereo float, at 8 bytes a frame,
    // are 1024 frames.
    const int frames = len / int(sizeof(float) * size_t(mixer->channels()));
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

AudioSystem::AudioSystem(Runtime& rt) : rt_(rt) {
    sources_.reserve(32);
    // After the frame's game code, so sounds started this frame count this frame.
    hook_ = rt_.AddHook(Phase::EndOfFrame, [this] { Advance(rt_.time().unscaledDeltaTime); },
                       hook_order::kAudio);
}

AudioSystem::~AudioSystem() {
    // The hook captures this and the callback uses mixer_, so both are stopped before any member
    // is destroyed.
    rt_.RemoveHook(hook_);
    CloseDevice();
    // Sources outliving the system (none should: objects go first) must not call back.
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->index_ = -1;
    }
}

bool AudioSystem::OpenDevice(int sampleRate, int bufferFrames) {
    if (device_) return true;
    // Held in an optional so that it can end early: stderr must be back before anything is logged.
    std::optional<QuietStderr> quiet(std::in_place);
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            quiet.reset();
            Log::Warning("Audio: no audio subsystem (", SDL_GetError(), "); sound stays off");
            return false;
        }
        // Remembered so that only a subsystem started here is shut down here; one the app had
        // already started stays up.
        ownsSdlAudio_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(std::clamp(bufferFrames, 64, 8192));
    want.callback = SdlCallback;
    want.userdata = &mixer_;
    // Only the rate and channel count may differ from the request. The sample format may not,
    // which is what lets the callback treat the stream as float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    quiet.reset();
    if (!device_) {
        Log::Warning("Audio: no audio device (", SDL_GetError(), "); sound stays off");
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
        return false;
    }
    mixer_.SetFormat(have.freq, have.channels); // the callback has not run yet
    // SDL hands over a new device paused. This call starts the callbacks, so the format has to be
    // settled before it.
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("Audio: device open, ", have.freq, " Hz, ", int(have.channels), " channels, ", have.samples,
              " frames per buffer");
    return true;
}

void AudioSystem::SetDevicePaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioSystem::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_); // waits for the callback to return
    device_ = 0;
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSdlAudio_ = false;
}

void AudioSystem::Render(float* out, int frames) {
    if (device_) {
        Log::Error("Audio: Render while the device mixes; returning silence");
        std::fill(out, out + size_t(frames) * size_t(mixer_.channels()), 0.f);
        return;
    }
    mixer_.Mix(out, frames);
}

void AudioSystem::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
    MixCommand c;
    c.kind = MixCommand::Kind::Master;
    c.volume = master_;
    mixer_.Submit(std::move(c));
}

void AudioSystem::Advance(float seconds) {
    if (seconds <= 0) return;
    // A source must not register or unregister from inside its Advance, since either changes the
    // vector being walked.
    for (AudioSource* s : sources_) s->Advance(seconds);
    if (!device_) {
        // Without a device nothing drains the mixer: move its voices on with time.
        const double frames = double(seconds) * mixer_.rate() + skipRemainder_;
        // The mixer skips whole frames, so the fraction is carried to the next call. At 48000 Hz,
        // 0.01671 s is 802.08 frames: 802 are skipped and 0.08 is kept, and time does not drift.
        const double whole = std::floor(frames);
        skipRemainder_ = frames - whole;
        mixer_.Skip(int64_t(whole));
    }
}

void AudioSystem::Register(AudioSource* s) {
    if (s->index_ >= 0) return;
    s->index_ = int(sources_.size());
    sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    if (s->index_ < 0) return;
    const size_t i = size_t(s->index_);
    // The last source fills the gap, so removal needs no search but does not keep the order:
    // removing A from A, B, C leaves C, B. When s is itself the last, the next line writes its old
    // slot back, so index_ may become -1 only at the end.
    sources_[i] = sources_.back();
    sources_[i]->index_ = int(i);
    sources_.pop_back();
    s->index_ = -1;
}

} // namespace engine
