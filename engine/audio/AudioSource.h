#pragma once
// Plays clips on a scene object. The playback state here (isPlaying, time) is the
// game's truth and is advanced by AudioSystem each frame, whether or not a device
// is open; the mixer follows the commands this class queues.
//
// isPlaying covers the source's own clip; sounds started with PlayOneShot overlap it
// and each other and are counted by playingOneShots(). Stop ends both; volume,
// pitch and mute apply live to everything the source is playing.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    explicit AudioSource(ClipPtr clip = nullptr, bool playOnAwake = false);
    ~AudioSource() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAttach() override;

    const ClipPtr& clip() const { return clip_; }
    // A new clip stops what the source was playing.
    void SetClip(ClipPtr clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    void SetVolume(float volume); // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch); // clamped to 0..3
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    // Position in the clip, seconds.
    float time() const { return float(time_); }
    void SetTime(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    int playingOneShots() const { return int(oneShots_.size()); }

    // Plays the clip from its start (a playing or paused clip restarts).
    void Play();
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause goes on from there.
    void Pause();
    void UnPause();
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.f);

    // Called by AudioSystem with the frame's real time.
    void Advance(float seconds);

private:
    friend class AudioSystem;
    bool CanPlay(const char* what) const;
    MixCommand Command(MixCommand::Kind kind) const; // with the live volume and pitch
    void Send(MixCommand::Kind kind, bool flag);
    void SendParams();
    void SendStart(double startSeconds);

    AudioSystem* system_ = nullptr; // the object's runtime's, from OnAttach
    uint32_t id_ = 0;
    int index_ = -1; // in the system's list
    ClipPtr clip_;
    bool loop_ = false, mute_ = false, playOnAwake_ = false;
    float volume_ = 1.f, pitch_ = 1.f;
    bool playing_ = false, paused_ = false;
    double time_ = 0;
    std::vector<double> oneShots_; // clip seconds left for each playing one-shot
};

} // namespace engine
