#pragma once
// The player's sound and haptic switches as the settings popup holds them (each read
// from its saved state); on when the scene has no popup.
#include "kit/ui/Popups.h"

namespace Trellan {

inline bool SoundToggleOn(SettingsPopup* popup) {
    UIToggle* t = popup ? popup->SoundToggle() : nullptr;
    return t ? t->GetToggleState() : true;
}

inline bool HapticToggleOn(SettingsPopup* popup) {
    UIToggle* t = popup ? popup->HapticToggle() : nullptr;
    return t ? t->GetToggleState() : true;
}

} // namespace Trellan
