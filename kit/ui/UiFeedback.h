#pragma once
// The click feedback of the kit's buttons and toggles: the "ButtonClick" sound
// when the kit has sound data, then a light vibration. The sound and haptic
// services plug themselves in here; until they do, a click only counts.
#include <functional>
#include <string>

#include "kit/shell/GameSettingData.h"

namespace Trellan {

class UiFeedback {
public:
    std::function<void(const std::string& soundName)> playSound;
    std::function<void()> vibrateLight;

    void PlayInteraction(const GameSettingData* settings) {
        ++interactions;
        if (settings && settings->SoundData && playSound) playSound("ButtonClick");
        if (vibrateLight) vibrateLight();
    }
    int interactions = 0;
};

} // namespace Trellan
