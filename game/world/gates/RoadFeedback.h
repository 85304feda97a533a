#pragma once
// What road objects ask of the phone's feedback: a vibration and a sound. Each is
// an interface the owning feature binds in the container; with none bound the
// road plays silently and without vibration.
#include "engine/di/Container.h"

namespace Game {

enum class HapticTypes : int { Selection = 0, Success, Warning, Failure, Light, Medium, Heavy, Rigid, Soft };

class IRoadHaptics {
public:
    virtual ~IRoadHaptics() = default;
    virtual void Vibrate(HapticTypes type) = 0;
};

// Sound ids of the clip table.
enum class RoadSound : int { GateHit = 406 };

class IRoadSounds {
public:
    virtual ~IRoadSounds() = default;
    virtual void Play(RoadSound sound, bool allowDuplicates, bool loop) = 0;
};

// The two seams, looked up once when an object is injected.
struct RoadFeedback {
    IRoadHaptics* haptics = nullptr;
    IRoadSounds* sounds = nullptr;

    static RoadFeedback From(engine::di::Container& c) {
        return {c.TryResolve<IRoadHaptics>(), c.TryResolve<IRoadSounds>()};
    }
    void Vibrate(HapticTypes type) const {
        if (haptics) haptics->Vibrate(type);
    }
    void Play(RoadSound sound, bool allowDuplicates = false, bool loop = false) const {
        if (sounds) sounds->Play(sound, allowDuplicates, loop);
    }
};

} // namespace Game
