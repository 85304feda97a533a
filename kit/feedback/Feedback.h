#pragma once
// Sound and touch as a scene object holds them: the two managers, either of which
// may be unbound (a test of one object), and then its effect is silent. Taken by
// value in a Construct, it is filled from the container.
#include "engine/di/Container.h"
#include "kit/feedback/AudioManager.h"
#include "kit/feedback/HapticManager.h"

namespace Trellan {

struct Feedback {
    AudioManager* audio = nullptr;
    HapticManager* haptics = nullptr;

    static constexpr bool kInjectedBundle = true;
    void Construct(engine::di::Optional<AudioManager> a, engine::di::Optional<HapticManager> h) {
        audio = a;
        haptics = h;
    }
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
