#pragma once
// Sound and touch as a scene object holds them: the two managers, either of which
// may be unbound (a test of one object), and then its effect is silent.
#include "engine/di/Container.h"
#include "kit/feedback/AudioManager.h"
#include "kit/feedback/HapticManager.h"

namespace Trellan {

struct Feedback {
    AudioManager* audio = nullptr;
    HapticManager* haptics = nullptr;

    static Feedback From(engine::di::Container& c) { return {c.TryResolve<AudioManager>(), c.TryResolve<HapticManager>()}; }
    void Vibrate(HapticType type) const {
        if (haptics) haptics->Vibrate(type);
    }
    // Every game sound plays without duplicates and without looping.
    void Play(AudioClipType type) const {
        if (audio) audio->Play(type, true, false);
    }
    void PlayRandom(AudioClipType type) const {
        if (audio) audio->PlayRandom(type, true, false);
    }
};

} // namespace Trellan
