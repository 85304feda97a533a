#pragma once
// What the loading screen shows: a splash, and whether it fades in from a solid
// cover and for how long.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Trellan {

struct LoadingScreenData {
    // Name of the splash sprite; empty keeps the splash image as it is.
    std::string Splash;
    bool Fade = false;
    float FadeDuration = 0.5f;
    // The cover image carries its own colour; kept for the asset's readers.
    engine::Color FadeColor = engine::Color::Black();
};

inline void from_json(const nlohmann::json& j, LoadingScreenData& d) {
    if (auto it = j.find("Splash"); it != j.end() && it->is_string()) d.Splash = it->get<std::string>();
    if (auto it = j.find("Fade"); it != j.end()) d.Fade = it->get<bool>();
    if (auto it = j.find("FadeDuration"); it != j.end()) d.FadeDuration = it->get<float>();
    if (auto it = j.find("FadeColor"); it != j.end() && it->is_array() && it->size() >= 3) {
        d.FadeColor = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                       it->size() > 3 ? (*it)[3].get<float>() : 1.f};
    }
}

} // namespace Trellan
