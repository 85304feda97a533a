#include "kit/shell/GameSettingData.h"

#include "engine/resources/Resources.h"
#include "kit/shell/SDKSettingData.h"

namespace Trellan {

GameSettingData GameSettingData::BuiltIn() {
    GameSettingData d;
    d.LoadingScreenData.emplace();
    return d;
}

GameSettingData GameSettingData::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

void from_json(const nlohmann::json& j, GameSettingData& d) {
    if (auto it = j.find("General"); it != j.end()) d.General = it->get<bool>();
    if (auto it = j.find("LoadingScreenData"); it != j.end()) {
        if (it->is_null()) d.LoadingScreenData.reset();
        else it->get_to(d.LoadingScreenData.emplace());
    }
    if (auto it = j.find("RateUsData"); it != j.end()) d.RateUsData = *it;
    if (auto it = j.find("Sounds"); it != j.end()) d.Sounds = it->get<bool>();
    if (auto it = j.find("SoundData"); it != j.end()) {
        if (it->is_null()) d.SoundData.reset();
        else d.SoundData = *it;
    }
    if (auto it = j.find("MusicData"); it != j.end()) {
        if (it->is_null()) d.MusicData.reset();
        else d.MusicData = *it;
    }
    if (auto it = j.find("Haptics"); it != j.end()) d.Haptics = it->get<bool>();
}

SDKSettingData SDKSettingData::Load() { return engine::Resources::LoadSettings(ResourceName, SDKSettingData{}); }

void from_json(const nlohmann::json& j, SDKSettingData& d) {
    if (auto it = j.find("IsUpgradeButtonRewardedActive"); it != j.end()) d.IsUpgradeButtonRewardedActive = it->get<bool>();
    if (auto it = j.find("IsInfiniteUpgradeRewarded"); it != j.end()) d.IsInfiniteUpgradeRewarded = it->get<bool>();
    if (auto it = j.find("InterstitialStartLevel"); it != j.end()) d.InterstitialStartLevel = it->get<int>();
    if (auto it = j.find("PrivacyUrl"); it != j.end() && it->is_string()) d.PrivacyUrl = it->get<std::string>();
}

} // namespace Trellan
