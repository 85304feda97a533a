#pragma once
// The scene's ears. Sounds are not positioned, so a listener is optional: it only
// carries the master volume, which lives in the runtime's AudioSystem.
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

class AudioListener : public Component {
public:
    float volume() const { return runtime().Service<AudioSystem>().masterVolume(); }
    void SetVolume(float v) const { runtime().Service<AudioSystem>().SetMasterVolume(v); }
};

} // namespace engine
