// The app-settings download: this app's ad-unit ids and keys from the publisher's
// settings service, written over the platform's fields of the ad settings.
#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "halcyra/HalcyraLogger.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/HttpClient.h"
#include "halcyra/MainThreadDispatcher.h"

namespace halcyra {
namespace {

constexpr const char* kMembers[10] = {"maxISAdUI", "maxRVAdUI", "maxBNAdUI", "apsAppId", "apsISId",
                                      "apsRVId",   "apsBNId",   "playOnKey", "storeId",  "advertyKey"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Reads every member first, so a bad answer changes nothing. Throws the JSON
// library's exceptions for an unreadable answer (no "data", wrong types).
void CopyAnswer(AdSettings& s, Platform platform, const std::string& body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    const nlohmann::json& data = answer.at("data");
    if (!data.is_object()) throw nlohmann::json::type_error::create(302, "\"data\" is not an object", &data);
    std::string v[10];
    for (int i = 0; i < 10; ++i)
        if (auto it = data.find(kMembers[i]); it != data.end()) {
            // The reader's own text says what is wrong, not where: name the member.
            if (!it->is_string())
                throw nlohmann::json::type_error::create(
                    302, std::string("\"") + kMembers[i] + "\" must be a string, but is " + it->type_name(), &*it);
            v[i] = it->get<std::string>();
        }
    if (platform == Platform::Android) {
        std::string* f[10] = {&s.AOS_IS_AdUnitID,   &s.AOS_RV_AdUnitID,   &s.AOS_BN_AdUnitID,
                              &s.AOS_APS_AppID,     &s.AOS_APS_IS_SlotID, &s.AOS_APS_RV_SlotID,
                              &s.AOS_APS_BN_SlotID, &s.AOS_PlayOnApiKey,  nullptr,
                              &s.AOS_AdvertyApiKey};
        for (int i = 0; i < 10; ++i)
            if (f[i]) *f[i] = v[i];
    } else if (platform == Platform::iOS) {
        std::string* f[10] = {&s.iOS_IS_AdUnitID,   &s.iOS_RV_AdUnitID,   &s.iOS_BN_AdUnitID,
                              &s.iOS_APS_AppID,     &s.iOS_APS_IS_SlotID, &s.iOS_APS_RV_SlotID,
                              &s.iOS_APS_BN_SlotID, &s.iOS_PlayOnApiKey,  &s.iOS_storeID,
                              &s.iOS_AdvertyApiKey};
        for (int i = 0; i < 10; ++i) *f[i] = v[i];
    }
    // Amazon: nothing is copied.
}

void Apply(AdSettings& s, Platform platform, const HttpResponse& r) {
    const std::string name = PlatformName(platform);
    std::string failure = r.error;
    if (failure.empty() && !r.IsSuccess()) {
        failure = "Failed to get app settings for " + name + ": " + HttpStatusName(r.status);
        HalcyraLogger::Warn(failure);
    } else if (failure.empty()) {
        HalcyraLogger::Debug("App settings for " + name + " downloaded successfully.");
        try {
            CopyAnswer(s, platform, r.body);
        } catch (const nlohmann::json::exception& e) {
            failure = e.what();
        }
    }
    if (failure.empty()) return;
    HalcyraLogger::Error("Failed to get app settings for " + name + ": " + failure);
    HalcyraLogger::Warn("Using backup app settings for " + name + ".");
}

} // namespace

std::shared_ptr<AppSettingsOperation> AdSettings::GetAppSettings(Platform platform, const std::string& bundleId,
                                                                 std::shared_ptr<std::atomic<bool>> cancellation) {
    auto op = std::make_shared<AppSettingsOperation>();
    const HalcyraBuildSettings& build = HalcyraBuildSettings::Get();
    if (build.appSettingsBaseAddress.empty()) {
        // No service configured: no request, the backup stands.
        HalcyraLogger::Warn("Using backup app settings for " + std::string(PlatformName(platform)) + ".");
        op->done = true;
        return op;
    }
    std::string base = build.appSettingsBaseAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string url = UrlBuilder::Build(base + "/appInfo/mobileClient",
                                              {{"platform", Lower(PlatformName(platform))}, {"bundleId", bundleId}});
    HttpClient::Limits limits{build.connectTimeoutMs, build.requestTimeoutMs};
    HttpClient::Shared().GetAsync(url, limits, std::move(cancellation), [this, platform, op](HttpResponse r) {
        // The answer is applied on the main thread, where the settings are read.
        MainThreadDispatcher::Enqueue([this, platform, op, r = std::move(r)] {
            Apply(*this, platform, r);
            op->done = true;
        });
    });
    return op;
}

} // namespace halcyra
