#pragma once
// What the loading screen shows: a splash, and whether it fades in from a solid
// cover and for how long.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/resources/SettingsReader.h"

namespace Trellan {

struct LoadingScreenData {
    // Name of the splash sprite; empty keeps the splash image as it is.
    std::string Splash;
    bool Fade = false;
    float FadeDuration = 0.5f;
    // The cover image carries its own colour; kept for the asset's readers.
    engine::Color FadeColor = engine::Color::Black();
};

inline void ReadSettings(const engine::SettingsNode& n, LoadingScreenData& d) {
    n.String("Splash", d.Splash);
    n.Bool("Fade", d.Fade);
    n.Float("FadeDuration", d.FadeDuration, 0.f, 60.f);
    n.ColorArray("FadeColor", d.FadeColor);
}

} // namespace Trellan
