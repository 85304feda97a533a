#pragma once
// The runtime's audio: every AudioSource's playback state, advanced once per frame
// in real (unscaled) time, and the mixer that turns it into sound. Two backends:
// the SDL device (the app calls OpenDevice once it has a window) mixes on SDL's
// audio thread; without a device (headless, tests) the voices are moved on each
// frame without producing output, and Render pulls mixed frames on demand.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;

class AudioSystem : public RuntimeService {
public:
    explicit AudioSystem(Runtime& rt);
    ~AudioSystem() override;

    // SDL audio device, float stereo. False, with a warning, when no device opens;
    // the null backend then stays in use.
    bool OpenDevice(int sampleRate = 48000, int bufferFrames = 1024);
    void CloseDevice();
    bool deviceOpen() const { return device_ != 0; }
    // Silences the device while the app is in the background; the voices keep their place.
    void SetDevicePaused(bool paused);

    // Mixes frames (interleaved, channels() per frame) as the device would. Only
    // without an open device: the device thread owns mixing while one is open.
    void Render(float* out, int frames);

    int sampleRate() const { return mixer_.rate(); }
    int channels() const { return mixer_.channels(); }
    // Listener volume over every source, 0..1.
    float masterVolume() const { return master_; }
    void SetMasterVolume(float volume);

    // Moves every source on by `seconds` of real time; the frame hook calls it.
    void Advance(float seconds);

    // Used by AudioSource.
    uint32_t NewSourceId() { return ++nextSourceId_; }
    void Submit(MixCommand&& c) { mixer_.Submit(std::move(c)); }
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    size_t sourceCount() const { return sources_.size(); }

    // Hears every clip a source starts (Play and PlayOneShot), on the main thread, as
    // it is started; tests follow what the game plays through it. One listener.
    using PlayListener = std::function<void(const AudioSource&, const AudioClip&)>;
    void SetPlayListener(PlayListener listener) { onPlay_ = std::move(listener); }
    void NotifyPlay(const AudioSource& s, const AudioClip& clip) {
        if (onPlay_) onPlay_(s, clip);
    }

private:
    Runtime& rt_;
    int hook_ = 0;
    uint32_t device_ = 0;
    bool ownsSdlAudio_ = false;
    float master_ = 1.f;
    uint32_t nextSourceId_ = 0;
    double skipRemainder_ = 0;
    Mixer mixer_;
    std::vector<AudioSource*> sources_;
    PlayListener onPlay_;
};

} // namespace engine
