#pragma once
// The scene's ears. Sounds are not positioned, so a listener is optional: it only
// carries the master volume, which lives in the runtime's AudioSystem.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static float volume() { return Runtime::Current().Service<AudioSystem>().masterVolume(); }
    static void SetVolume(float v) { Runtime::Current().Service<AudioSystem>().SetMasterVolume(v); }
};

} // namespace engine
