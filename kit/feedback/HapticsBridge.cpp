/*
 * Maps each haptic kind to a bridge call and supplies the pulse patterns behind the kinds.
 * Patterns start from BuiltIn, and settings replace them kind by kind. A kind's number indexes
 * both kHapticTypeNames and patterns, so the enum and the name list must keep the same order.
 */
#include "kit/feedback/HapticsBridge.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsReader.h"

namespace Trellan {

void CallBridge(IHapticsBridge& bridge, HapticType type) {
    switch (type) {
    case HapticType::Selection: bridge.Selection(); return;
    case HapticType::Success: bridge.Success(); return;
    case HapticType::Warning: bridge.Warning(); return;
    case HapticType::Failure: bridge.Failure(); return;
    case HapticType::Default: bridge.Default(); return;
    case HapticType::Light: bridge.Light(); return;
    case HapticType::Medium: bridge.Medium(); return;
    case HapticType::Heavy: bridge.Heavy(); return;
    }
}

HapticPatterns HapticPatterns::BuiltIn() {
    // Taps for the light kinds, a firmer buzz for Default, two or three for the notices.
    HapticPatterns p;
    // Values are delay, seconds and strength: this one starts without delay and lasts 0.01 s at
    // strength 0.25.
    p.patterns[size_t(HapticType::Selection)] = {{0, 0.01f, 0.25f}};
    p.patterns[size_t(HapticType::Success)] = {{0, 0.03f, 0.5f}, {0.08f, 0.05f, 0.8f}};
    p.patterns[size_t(HapticType::Warning)] = {{0, 0.05f, 0.7f}, {0.1f, 0.05f, 0.7f}};
    p.patterns[size_t(HapticType::Failure)] = {{0, 0.05f, 0.8f}, {0.09f, 0.05f, 0.8f}, {0.18f, 0.08f, 1.f}};
    p.patterns[size_t(HapticType::Default)] = {{0, 0.08f, 0.75f}};
    p.patterns[size_t(HapticType::Light)] = {{0, 0.02f, 0.35f}};
    p.patterns[size_t(HapticType::Medium)] = {{0, 0.035f, 0.6f}};
    p.patterns[size_t(HapticType::Heavy)] = {{0, 0.05f, 1.f}};
    return p;
}

HapticPatterns HapticPatterns::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

void ReadSettings(const engine::SettingsNode& n, HapticPatterns& p) {
    nlohmann::json j = nlohmann::json::object();
    // Copies only the known kind names into a plain object, so both ways of reading share
    // from_json.
    for (const char* name : kHapticTypeNames)
        if (const nlohmann::json* v = n.Raw(name)) j[name] = *v;
    from_json(j, p);
}

void from_json(const nlohmann::json& j, HapticPatterns& p) {
    for (int k = 0; k < kHapticTypeCount; ++k) {
        auto it = j.find(kHapticTypeNames[k]);
        // A missing or non-array kind keeps the pattern it had, while an empty array replaces it
        // with no pulses.
        if (it == j.end() || !it->is_array()) continue;
        std::vector<engine::RumblePulse> pulses;
        // Absent fields get defaults: an entry with only delay 0.1 becomes 0.1, 0.02, 0.5.
        for (const nlohmann::json& e : *it)
            pulses.push_back({e.value("delay", 0.f), e.value("seconds", 0.02f), e.value("strength", 0.5f)});
        // Only warns; the full list is still stored.
        if (pulses.size() > size_t(engine::Rumble::kMaxPulses))
            engine::Log::Warning("HapticPatterns: '", kHapticTypeNames[k], "' has more pulses than a pattern plays");
        p.patterns[size_t(k)] = std::move(pulses);
    }
}

} // namespace Trellan
