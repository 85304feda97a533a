/*
 * Finds, parses and caches the SDK's two settings objects. HalcyraSettings comes from a JSON asset
 * that must exist exactly once: Instance looks in the folder first, then everywhere, and from_json
 * lays the values over the defaults. No single asset gives null, a broken one gives plain
 * defaults. HalcyraBuildSettings is loaded from a fixed path through the engine. Both caches are
 * plain statics without a lock, so they belong to the main thread, and resetting them invalidates
 * pointers and references handed out earlier.
 */
#include "halcyra/HalcyraSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace halcyra {
namespace {

// Holds one of three states: an instance, nothing looked up yet, or a failed search, which stays
// failed until ResetCache or UseForTests.
struct SettingsCache {
    std::unique_ptr<HalcyraSettings> instance;
    bool reported = false; // the missing-or-duplicate error is written once
};
SettingsCache& Cache() {
    static SettingsCache c;
    return c;
}

// Empty until the first Get.
std::optional<HalcyraBuildSettings>& BuildCache() {
    static std::optional<HalcyraBuildSettings> c;
    return c;
}

// A number the field cannot hold (1e308 into an int, say) is refused like a wrong
// type, so the asset falls back whole instead of converting with undefined behaviour.
template <class T> void CheckFits(const nlohmann::json& v, const char* key) {
    // Strings and bools have no range to check and pass straight to get_to.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (!v.is_number()) return; // get_to reports the wrong type
        const double d = v.get<double>();
        // An int field takes 2.0 but refuses 2.5; a float field takes both, yet refuses 1e39 as
        // beyond its range. The exception thrown is the JSON library's own type, so the handler in
        // Instance catches it.
        const bool whole = !std::is_integral_v<T> || d == std::trunc(d);
        if (!(whole && d >= double(std::numeric_limits<T>::lowest()) && d <= double(std::numeric_limits<T>::max())))
            throw nlohmann::json::out_of_range::create(406, std::string(key) + ": " + v.dump() + " does not fit",
                                                       &v);
    }
}

template <class T> void Read(const nlohmann::json& j, const char* key, T& out) {
    // A missing or null key leaves the default in place. A value of the wrong type throws, which
    // costs the whole asset and not just this field.
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        CheckFits<T>(*it, key);
        it->get_to(out);
    }
}

template <class E> void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
    // More lenient than Read: text, a fraction or null leaves the field as it was and throws
    // nothing.
    if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = E(it->get<int>());
}

LogLevel ParseLogLevel(const nlohmann::json& v, LogLevel fallback) {
    // Numbers are clamped to the enum, so 7 becomes Debug (4) and -1 becomes None (0). Names must
    // match exactly: "Info" works, "info" gives the fallback.
    if (v.is_number_integer()) return LogLevel(std::clamp<int64_t>(v.get<int64_t>(), 0, 4));
    if (v.is_string())
        for (LogLevel l : {LogLevel::None, LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug})
            if (v.get<std::string>() == LogLevelName(l)) return l;
    return fallback;
}

// Where the settings may stand, as paths relative to the resources root ('/'
// between folders). A root with an index is searched through it: the phone's assets
// cannot be listed. One without (a test's scratch folder) is listed on disk.
template <class Wanted>
std::vector<std::string> Search(bool recursive, Wanted wanted) {
    std::vector<std::string> found;
    // An index settles the matter even when nothing in it matches; the disk is then not tried. The
    // recursive flag has no effect on this path, so the predicate itself must reject files in the
    // wrong folder.
    if (const std::vector<std::string> indexed = engine::Resources::IndexedFiles(); !indexed.empty()) {
        for (const std::string& f : indexed)
            if (wanted(std::string_view(f))) found.push_back(f);
        return found;
    }
    // The error-code overloads turn a missing or unreadable folder into an empty list or an early
    // end of the walk instead of an exception.
    std::error_code ec;
    const auto root = engine::Resources::Root();
    auto take = [&](const std::filesystem::directory_entry& e) {
        // Kept apart from ec, so trouble with one entry skips that entry and the walk goes on.
        std::error_code bad;
        const std::string relative = std::filesystem::relative(e.path(), root, bad).generic_string();
        if (!bad && e.is_regular_file(bad) && wanted(std::string_view(relative))) found.push_back(relative);
    };
    if (recursive)
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    else
        for (auto it = std::filesystem::directory_iterator(root / "HalcyraSettings", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            take(*it);
    return found;
}

// The assets stored under the resource path "HalcyraSettings": the folder's JSON files.
std::vector<std::string> InFolder() {
    constexpr std::string_view kFolder = "HalcyraSettings/";
    return Search(false, [kFolder](std::string_view f) {
        // The prefix has 16 characters and the ending 5, so a path needs at least 22:
        // "HalcyraSettings/a.json" just fits, while a file called only ".json" does not. A further
        // slash means a subfolder, so "HalcyraSettings/old/a.json" is refused. The length is
        // tested first, which keeps both substr calls in range.
        return f.size() > kFolder.size() + 5 && f.substr(0, kFolder.size()) == kFolder &&
               f.find('/', kFolder.size()) == std::string_view::npos && f.substr(f.size() - 5) == ".json";
    });
}

// Every file named HalcyraSettings.json under the resources, for the wide search.
std::vector<std::string> FindAll() {
    constexpr std::string_view kName = "HalcyraSettings.json";
    return Search(true, [kName](std::string_view f) {
        // The name must stand alone or follow a slash: "sub/HalcyraSettings.json" counts,
        // "MyHalcyraSettings.json" does not. The size test keeps the index of the character before
        // the name from wrapping below zero.
        return f == kName || (f.size() > kName.size() && f.substr(f.size() - kName.size()) == kName &&
                              f[f.size() - kName.size() - 1] == '/');
    });
}

} // namespace

const char* PlatformName(Platform p) {
    switch (p) {
    case Platform::Android: return "Android";
    case Platform::iOS: return "iOS";
    case Platform::Amazon: return "Amazon";
    }
    // Reached when the value matches none of the enumerators.
    return "Android";
}

bool AdSettings::HasAPSKey(AdType adType) const {
    if (AOS_APS_AppID.empty()) return false;
    switch (adType) {
    case AdType::Banner: return !AOS_APS_BN_SlotID.empty();
    case AdType::Interstitial: return !AOS_APS_IS_SlotID.empty();
    case AdType::Rewarded: return !AOS_APS_RV_SlotID.empty();
    default: return false;
    }
}

// Overwrites just the fields whose keys are present. It can throw halfway with some fields already
// set, so the caller must discard the object then.
void from_json(const nlohmann::json& j, AdSettings& s) {
    Read(j, "initializeOnLoad", s.initializeOnLoad);
    Read(j, "showBannerOnLoad", s.showBannerOnLoad);
    ReadEnum(j, "adInitializationOrder", s.adInitializationOrder);
    Read(j, "adInitializationDelay", s.adInitializationDelay);
    Read(j, "interstitialInterval", s.interstitialInterval);
    Read(j, "resetTimerOnRewarded", s.resetTimerOnRewarded);
    ReadEnum(j, "bannerPosition", s.bannerPosition);
    // Pairs each JSON key with the address of its field, so one Read call gives all these strings
    // the same rules. A new string setting needs a row here to be loaded.
    for (auto [key, field] : std::initializer_list<std::pair<const char*, std::string*>>{
             {"AOS_IS_AdUnitID", &s.AOS_IS_AdUnitID}, {"AOS_RV_AdUnitID", &s.AOS_RV_AdUnitID},
             {"AOS_BN_AdUnitID", &s.AOS_BN_AdUnitID}, {"AOS_APS_AppID", &s.AOS_APS_AppID},
             {"AOS_APS_IS_SlotID", &s.AOS_APS_IS_SlotID}, {"AOS_APS_RV_SlotID", &s.AOS_APS_RV_SlotID},
             {"AOS_APS_BN_SlotID", &s.AOS_APS_BN_SlotID}, {"AOS_PlayOnApiKey", &s.AOS_PlayOnApiKey},
             {"AOS_AdvertyApiKey", &s.AOS_AdvertyApiKey}, {"iOS_IS_AdUnitID", &s.iOS_IS_AdUnitID},
             {"iOS_RV_AdUnitID", &s.iOS_RV_AdUnitID}, {"iOS_BN_AdUnitID", &s.iOS_BN_AdUnitID},
             {"iOS_APS_AppID", &s.iOS_APS_AppID}, {"iOS_APS_IS_SlotID", &s.iOS_APS_IS_SlotID},
             {"iOS_APS_RV_SlotID", &s.iOS_APS_RV_SlotID}, {"iOS_APS_BN_SlotID", &s.iOS_APS_BN_SlotID},
             {"iOS_PlayOnApiKey", &s.iOS_PlayOnApiKey}, {"iOS_storeID", &s.iOS_storeID},
             {"iOS_AdvertyApiKey", &s.iOS_AdvertyApiKey}})
        Read(j, key, *field);
    Read(j, "showPlayOnAfterInterstitial", s.showPlayOnAfterInterstitial);
    Read(j, "playOnInterstitialCount", s.playOnInterstitialCount);
    Read(j, "initializeAdvertyOnAwake", s.initializeAdvertyOnAwake);
    if (auto it = j.find("playOnPosition"); it != j.end() && it->is_object()) {
        Read(*it, "useScreenPositioning", s.playOnPosition.useScreenPositioning);
        ReadEnum(*it, "playOnLogoAnchor", s.playOnPosition.playOnLogoAnchor);
        // An offset is an array of exactly two numbers, such as [10, -20] for x 10 and y -20;
        // another shape or length is ignored. A number that does not fit, or an element that is no
        // number, throws as it would in Read.
        if (auto o = it->find("playOnLogoOffset"); o != it->end() && o->is_array() && o->size() == 2) {
            CheckFits<int>((*o)[0], "playOnLogoOffset");
            CheckFits<int>((*o)[1], "playOnLogoOffset");
            s.playOnPosition.playOnLogoOffsetX = (*o)[0].get<int>();
            s.playOnPosition.playOnLogoOffsetY = (*o)[1].get<int>();
        }
        Read(*it, "playOnLogoSize", s.playOnPosition.playOnLogoSize);
    }
}

void from_json(const nlohmann::json& j, HalcyraSettings& s) {
    Read(j, "initializeOnLaunch", s.initializeOnLaunch);
    Read(j, "initializationDelay", s.initializationDelay);
    if (auto it = j.find("logLevel"); it != j.end()) s.logLevel = ParseLogLevel(*it, s.logLevel);
    Read(j, "isTestMode", s.isTestMode);
    // Filled in place rather than through a fresh object, so ad settings absent from the asset
    // keep their defaults.
    if (auto it = j.find("adSettings"); it != j.end() && it->is_object()) from_json(*it, s.adSettings);
    Read(j, "gameKey", s.gameKey);
    Read(j, "companyLogo", s.companyLogo);
    Read(j, "gameSceneName", s.gameSceneName);
}

void ReadSettings(const engine::SettingsNode& n, HalcyraBuildSettings& s) {
    n.String("mediationSdkKey", s.mediationSdkKey);
    n.String("attributionApiKey", s.attributionApiKey);
    n.String("attributionSecret", s.attributionSecret);
    n.String("appSettingsBaseAddress", s.appSettingsBaseAddress);
    n.String("bundleId", s.bundleId);
    // A timeout of zero or less would mean none at all; two minutes is plenty.
    int connect = int(s.connectTimeoutMs), request = int(s.requestTimeoutMs);
    n.Int("connectTimeoutMs", connect, 100, 120000);
    n.Int("requestTimeoutMs", request, 100, 120000);
    s.connectTimeoutMs = connect;
    s.requestTimeoutMs = request;
}

// The pointer stays good until ResetCache or UseForTests, so callers fetch it afresh instead of
// keeping it. The logger asks on every main-thread line, which is why both outcomes of the search,
// found and failed, are remembered.
HalcyraSettings* HalcyraSettings::Instance() {
    SettingsCache& c = Cache();
    if (c.instance) return c.instance.get();
    if (c.reported) return nullptr;
    std::vector<std::string> found = InFolder();
    // The wide search is for an empty folder only. Two files in the folder are already a duplicate
    // and fail below without it.
    if (found.empty()) {
        engine::Log::Info("NOT found, search all");
        found = FindAll();
    }
    if (found.size() != 1) {
        // The logger's level lives in the missing asset, so this goes straight to the engine log.
        engine::Log::Error("Found 0 or multiple HalcyraSettingss in Resources folder. There should only be one.");
        c.reported = true;
        return nullptr;
    }
    HalcyraSettings settings;
    // Read through the resources, as every asset is (APK assets on the phone).
    const std::optional<std::string> text = engine::Resources::LoadFile(found[0]);
    try {
        // A file that could not be loaded is parsed as empty text, which throws and ends in the
        // same fallback as broken JSON.
        nlohmann::json j = nlohmann::json::parse(text ? *text : std::string());
        from_json(j, settings);
    } catch (const nlohmann::json::exception& e) {
        engine::Resources::WarnSettings("HalcyraSettings", (engine::Resources::Root() / found[0]).string(), e.what());
        // Drops the fields read before the failure, so the result is all defaults and not a
        // mixture. It is cached like a good asset, so the warning is not repeated on each call.
        settings = HalcyraSettings{};
    }
    c.instance = std::make_unique<HalcyraSettings>(std::move(settings));
    return c.instance.get();
}

// Points into the cached instance and shares its lifetime; null when there is no single asset.
halcyra::AdSettings* HalcyraSettings::AdSettings() {
    HalcyraSettings* s = Instance();
    return s ? &s->adSettings : nullptr;
}

LogLevel HalcyraSettings::GetLogLevel() {
    HalcyraSettings* s = Instance();
    return s ? s->logLevel : LogLevel::Warning;
}

// Changes the cached copy alone: the asset is not written, and ResetCache brings its level back.
// Without an instance the call has no effect.
void HalcyraSettings::SetLogLevel(LogLevel level) {
    if (HalcyraSettings* s = Instance()) s->logLevel = level;
}

void HalcyraSettings::ResetCache() { Cache() = SettingsCache{}; }

// Copies the given settings and clears a remembered failure, so later Instance calls return this
// copy without searching.
void HalcyraSettings::UseForTests(const HalcyraSettings& settings) {
    Cache().instance = std::make_unique<HalcyraSettings>(settings);
    Cache().reported = false;
}

// Loads on the first call, with default-built settings as the fallback passed to the loader. The
// reference is to the cached object itself, so a caller's change to it is seen by later callers.
HalcyraBuildSettings& HalcyraBuildSettings::Get() {
    auto& c = BuildCache();
    if (!c) c = engine::Resources::LoadSettings("settings/HalcyraBuildSettings", HalcyraBuildSettings{});
    return *c;
}
void HalcyraBuildSettings::UseForTests(const HalcyraBuildSettings& s) { BuildCache() = s; }
void HalcyraBuildSettings::ResetCache() { BuildCache().reset(); }

} // namespace halcyra
