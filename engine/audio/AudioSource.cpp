/*
 * Keeps the playback state of a source and mirrors each change to the mixer as a command. Calls
 * update the local fields first, then submit a command carrying the current volume and pitch.
 * Advance moves the local clock on its own, without hearing back from the mixer. The source's clip
 * and its one-shots share one pause state, but can be stopped separately.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::AudioSource(ClipPtr clip, bool playOnAwake) : clip_(std::move(clip)), playOnAwake_(playOnAwake) {
    oneShots_.reserve(8);
}

void AudioSource::OnAttach() {
    system_ = &runtime().Service<AudioSystem>();
    id_ = system_->NewSourceId();
    system_->Register(this);
}

AudioSource::~AudioSource() {
    if (system_) system_->Unregister(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    // system_ stays set, so the destructor calls Unregister again and the system has to accept the
    // repeat.
    if (system_) system_->Unregister(this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!system_) return false;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '", gameObject().name(), "': ", what, " on a disabled source is ignored");
        return false;
    }
    return true;
}

// The flag's meaning depends on the kind: the new setting for Loop, hold or resume for Pause, and
// for Stop whether the one-shots end too.
void AudioSource::Send(MixCommand::Kind kind, bool flag) {
    if (!system_) return;
    MixCommand c = Command(kind);
    c.flag = flag;
    system_->Submit(std::move(c));
}

MixCommand AudioSource::Command(MixCommand::Kind kind) const {
    MixCommand c;
    c.kind = kind;
    c.source = id_;
    // Muting sends 0 but leaves volume_ alone, so unmuting brings the old level back.
    c.volume = mute_ ? 0.f : volume_;
    c.pitch = pitch_;
    return c;
}

void AudioSource::SendParams() {
    // Before attachment nothing is sent and nothing is lost, because later commands read the same
    // fields.
    if (system_) system_->Submit(Command(MixCommand::Kind::Params));
}

// Needs a system and a clip. Play checks both, and SetTime relies on playing_, which is true only
// while there is a clip.
void AudioSource::SendStart(double startSeconds) {
    MixCommand c = Command(MixCommand::Kind::Play);
    c.flag = loop_;
    // The position is in frames at the clip's own rate: 1.5 s at 44100 Hz is 66150.
    c.startFrame = startSeconds * clip_->frequency();
    c.clip = clip_;
    system_->Submit(std::move(c));
}

void AudioSource::SetClip(ClipPtr clip) {
    if (clip == clip_) return;
    if (paused_) UnPause(); // one-shots keep their course; only the clip is replaced
    if (playing_) {
        // False spares the one-shots. This comes before the swap so that playing_ never refers to
        // the new clip.
        Send(MixCommand::Kind::Stop, false);
        playing_ = false;
    }
    clip_ = std::move(clip);
    time_ = 0;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    Send(MixCommand::Kind::Loop, loop);
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    SendParams();
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through clamp and never compare equal, so non-finite input becomes silence;
    // SetPitch falls back to 1 instead.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    if (volume == volume_) return;
    volume_ = volume;
    SendParams();
}

void AudioSource::SetPitch(float pitch) {
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.f, 3.f) : 1.f;
    if (pitch == pitch_) return;
    pitch_ = pitch;
    SendParams();
}

void AudioSource::SetTime(float seconds) {
    const double len = clip_ ? clip_->length() : 0.0;
    time_ = std::clamp(double(std::isfinite(seconds) ? seconds : 0.f), 0.0, len);
    if (playing_ && system_) {
        // Seeking is a fresh start at the new position, so a paused source must be paused again
        // afterwards.
        SendStart(time_);
        if (paused_) {
            Send(MixCommand::Kind::Pause, true);
        }
    }
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (paused_) UnPause(); // resumes the one-shots; the clip itself restarts below
    if (!clip_ || clip_->samples() == 0) {
        // Nothing to hear; a source without a clip is simply idle.
        playing_ = false;
        return;
    }
    time_ = 0;
    playing_ = true;
    SendStart(0);
    system_->NotifyPlay(*this, *clip_);
}

void AudioSource::Stop() {
    // Read before the fields are cleared; an idle source then sends no command.
    const bool busy = playing_ || paused_ || !oneShots_.empty();
    playing_ = paused_ = false;
    time_ = 0;
    oneShots_.clear();
    if (!busy || !system_) return;
    Send(MixCommand::Kind::Stop, true);
}

void AudioSource::Pause() {
    // One-shots alone are enough to pause, even when the clip is not playing.
    if (paused_ || (!playing_ && oneShots_.empty()) || !system_) return;
    paused_ = true;
    Send(MixCommand::Kind::Pause, true);
}

void AudioSource::UnPause() {
    if (!paused_ || !system_) return;
    paused_ = false;
    Send(MixCommand::Kind::Pause, false);
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip || clip->samples() == 0) return;
    // The pause covers the whole source, so a new one-shot also resumes a paused clip.
    if (paused_) UnPause();
    oneShots_.push_back(clip->length());
    MixCommand c = Command(MixCommand::Kind::Play);
    c.oneShot = true;
    c.scale = std::max(0.f, volumeScale);
    c.clip = clip;
    system_->Submit(std::move(c));
    system_->NotifyPlay(*this, *clip);
}

void AudioSource::Advance(float seconds) {
    if (paused_) return;
    // Clip seconds, not real ones: 0.5 s at pitch 2 moves 1 s, and pitch 0 stands still.
    const double step = double(seconds) * pitch_;
    if (playing_) {
        time_ += step;
        const double len = clip_->length();
        if (time_ >= len) {
            // The overshoot is kept when looping: 2.3 s in a 2 s clip becomes 0.3. A zero length
            // must not reach fmod, which would return NaN.
            if (loop_ && len > 0) time_ = std::fmod(time_, len);
            else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    if (!oneShots_.empty()) {
        // One-shots count down by the same step, so a pitch change also alters how soon they end.
        for (double& left : oneShots_) left -= step;
        std::erase_if(oneShots_, [](double left) { return left <= 0; });
    }
}

} // namespace engine
