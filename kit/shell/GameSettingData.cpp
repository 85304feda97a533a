/*
 * Supplies the kit and SDK settings from named resources, with built-in values to fall back on.
 * Each Load hands its defaults to the resource loader, and the ReadSettings overloads write the
 * values of a settings node over the struct they are given. The optional parts treat an explicit
 * null differently from an absent key.
 */
#include "kit/shell/GameSettingData.h"

#include "engine/resources/Resources.h"
#include "kit/shell/SDKSettingData.h"

namespace Trellan {

GameSettingData GameSettingData::BuiltIn() {
    GameSettingData d;
    // The optional starts out empty, which means no loading screen, so the built-in values have to
    // create one.
    d.LoadingScreenData.emplace();
    return d;
}

GameSettingData GameSettingData::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

void ReadSettings(const engine::SettingsNode& n, GameSettingData& d) {
    n.Bool("General", d.General);
    // Null turns the loading screen off; absent keeps the built-in one.
    if (const nlohmann::json* l = n.Raw("LoadingScreenData")) {
        if (l->is_null()) d.LoadingScreenData.reset();
        else ReadSettings(n.Child("LoadingScreenData"), d.LoadingScreenData ? *d.LoadingScreenData : d.LoadingScreenData.emplace());
    }
    // Read by their own features, which check them there.
    if (const nlohmann::json* r = n.Raw("RateUsData")) d.RateUsData = *r;
    n.Bool("Sounds", d.Sounds);
    if (const nlohmann::json* sd = n.Raw("SoundData")) {
        // Null removes a set that was there, while an absent key skips this block and keeps it.
        // The music data below follows the same rule.
        if (sd->is_null()) d.SoundData.reset();
        else d.SoundData = *sd;
    }
    if (const nlohmann::json* md = n.Raw("MusicData")) {
        if (md->is_null()) d.MusicData.reset();
        else d.MusicData = *md;
    }
    n.Bool("Haptics", d.Haptics);
}

SDKSettingData SDKSettingData::Load() { return engine::Resources::LoadSettings(ResourceName, SDKSettingData{}); }

void ReadSettings(const engine::SettingsNode& n, SDKSettingData& d) {
    n.Bool("IsUpgradeButtonRewardedActive", d.IsUpgradeButtonRewardedActive);
    n.Bool("IsInfiniteUpgradeRewarded", d.IsInfiniteUpgradeRewarded);
    n.Int("InterstitialStartLevel", d.InterstitialStartLevel, 0, 1000000);
    n.String("PrivacyUrl", d.PrivacyUrl);
}

} // namespace Trellan
