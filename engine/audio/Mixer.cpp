/*
 * Plays clips by stepping a fractional position through each active voice and adding the
 * interpolated samples into one buffer. Submitted commands wait in pending_ under the lock; Mix
 * and Skip first take them over and apply them in order, then move the voices. The voices
 * themselves are not locked, so only one thread at a time may call Mix or Skip. A voice ends by
 * being reset to Voice{}, which also lets go of its clip.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer(int deviceRate, int deviceChannels) {
    SetFormat(deviceRate, deviceChannels);
    pending_.reserve(64);
    work_.reserve(64);
}

void Mixer::SetFormat(int deviceRate, int deviceChannels) {
    // The rate is a divisor in Mix and Skip, so it must not be zero.
    rate_ = std::max(deviceRate, 1);
    channels_ = std::clamp(deviceChannels, 1, 8);
}

void Mixer::Submit(const MixCommand& command) {
    std::lock_guard g(lock_);
    pending_.push_back(command);
}

void Mixer::Submit(MixCommand&& command) {
    std::lock_guard g(lock_);
    pending_.push_back(std::move(command));
}

void Mixer::Apply() {
    {
        // The lock covers only the swap, so a submitting thread does not wait for commands to be
        // applied or for mixing.
        std::lock_guard g(lock_);
        work_.swap(pending_); // both keep their capacity, so this never allocates
    }
    for (MixCommand& c : work_) Apply(c);
    // Has to be empty before the next swap, or commands already applied would land in pending_ and
    // run again.
    work_.clear();
}

Mixer::Voice& Mixer::FreeVoice() {
    Voice* oldest = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.active) return v;
        if (v.serial < oldest->serial) oldest = &v;
    }
    return *oldest; // every voice busy: the oldest sound gives way
}

void Mixer::Apply(MixCommand& c) {
    switch (c.kind) {
    case MixCommand::Kind::Play: {
        if (!c.oneShot) // a source has one main voice; playing again restarts it
            for (Voice& v : voices_)
                if (v.active && v.source == c.source && !v.oneShot) v = Voice{};
        // Checked after the loop above, so playing an empty clip still ends the source's main
        // voice.
        if (!c.clip || c.clip->samples() == 0) return;
        Voice& v = FreeVoice();
        v.clip = std::move(c.clip);
        v.source = c.source;
        v.serial = ++serial_;
        v.pos = std::clamp(c.startFrame, 0.0, double(v.clip->samples()));
        v.volume = c.volume;
        v.pitch = c.pitch;
        v.scale = c.scale;
        v.loop = c.flag && !c.oneShot;
        v.oneShot = c.oneShot;
        v.paused = false;
        v.active = true;
        return;
    }
    case MixCommand::Kind::Stop:
        for (Voice& v : voices_)
            if (v.active && v.source == c.source && (c.flag || !v.oneShot)) v = Voice{};
        return;
    case MixCommand::Kind::Pause:
        for (Voice& v : voices_)
            if (v.active && v.source == c.source) v.paused = c.flag;
        return;
    case MixCommand::Kind::Params:
        for (Voice& v : voices_)
            if (v.active && v.source == c.source) {
                // scale is left alone, so a one-shot keeps its own loudness relative to the
                // source.
                v.volume = c.volume;
                v.pitch = c.pitch;
            }
        return;
    case MixCommand::Kind::Loop:
        for (Voice& v : voices_)
            if (v.active && v.source == c.source && !v.oneShot) v.loop = c.flag;
        return;
    case MixCommand::Kind::Master: master_ = c.volume; return;
    }
}

bool Mixer::Advance(Voice& v, double clipFrames) {
    const double len = double(v.clip->samples());
    v.pos += clipFrames;
    if (v.pos < len) return true;
    if (v.loop) {
        // One step can pass the end several times, above all from Skip, so a single subtraction
        // would not do: in a clip of 1000 frames, 900 plus 2500 is 3400 and wraps to 400.
        v.pos = std::fmod(v.pos, len);
        return true;
    }
    return false;
}

void Mixer::Skip(int64_t frames) {
    Apply();
    if (frames <= 0) return;
    for (Voice& v : voices_) {
        if (!v.active || v.paused) continue;
        const double step = double(v.pitch) * v.clip->frequency() / rate_;
        if (!Advance(v, step * double(frames))) v = Voice{};
    }
}

void Mixer::Mix(float* out, int frames) {
    Apply();
    const int ch = channels_;
    std::fill(out, out + size_t(frames) * size_t(ch), 0.f);
    for (Voice& v : voices_) {
        if (!v.active || v.paused) continue;
        const AudioClip& clip = *v.clip;
        const int64_t len = clip.samples();
        const int clipCh = clip.channels();
        const float gain = v.volume * v.scale * master_;
        // Resampling by pitch: step through the clip at pitch x its rate over ours.
        const double step = double(v.pitch) * clip.frequency() / rate_;
        bool alive = true;
        for (int f = 0; f < frames && alive; ++f) {
            const int64_t i0 = int64_t(v.pos);
            const float frac = float(v.pos - double(i0));
            int64_t i1 = i0 + 1;
            // Past the last frame a loop blends into its first one, while a one-pass voice blends
            // towards zero.
            if (i1 >= len) i1 = v.loop ? 0 : -1;
            float* o = out + size_t(f) * size_t(ch);
            // A silent voice still moves on below, so it is at the right place when its volume
            // returns.
            if (gain != 0.f) {
                if (ch == 1) {
                    float s = 0;
                    for (int c = 0; c < clipCh; ++c) {
                        const float a = clip.At(i0, c), b = i1 >= 0 ? clip.At(i1, c) : 0.f;
                        s += a + (b - a) * frac;
                    }
                    // A mono device gets the average of the clip's channels.
                    o[0] += gain * s / float(clipCh);
                } else {
                    for (int c = 0; c < ch; ++c) {
                        const float a = clip.At(i0, c), b = i1 >= 0 ? clip.At(i1, c) : 0.f;
                        o[c] += gain * (a + (b - a) * frac);
                    }
                }
            }
            alive = Advance(v, step);
        }
        // Waits until the loop is over, because clip refers to what v.clip holds.
        if (!alive) v = Voice{};
    }
    // Limits the sum, not each voice: two voices at 0.8 add up to 1.6 and come out as 1.
    for (size_t i = 0, n = size_t(frames) * size_t(ch); i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

int Mixer::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

} // namespace engine
