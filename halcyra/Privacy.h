#pragma once
// The privacy values the SDK passes to the ad, attribution and social-network SDKs:
// the tracking consent and the US privacy string, set once at start-up, and the
// GDPR values, read from the device's shared preferences on every access.
#include <string>

namespace halcyra {

class Privacy {
public:
    static inline std::string CCPA_STRING = "";
    static inline bool HAS_ATT_CONSENT = true;

    static int IS_GDPR_APPLICABLE();
    static std::string TCString();

    // Run once by the start-up when the mediation SDK is ready (on its thread).
    static void PrepareSettings(int consentStatus);
    static void OpenAppSettings() {}

    static void ResetForTests();
};

} // namespace halcyra
