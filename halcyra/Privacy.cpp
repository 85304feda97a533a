/*
 * Turns the consent status into flags and strings that the mediation and social SDKs receive, and
 * reads GDPR values with fallbacks when no device service is present.
 */
#include "halcyra/Privacy.h"

#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraLogger.h"

namespace halcyra {

int Privacy::IS_GDPR_APPLICABLE() {
    IDevice* d = Halcyra::Sdks().device;
    return d ? d->SharedPreferenceInt("IABTCF_gdprApplies", 0) : 0;
}

std::string Privacy::TCString() {
    IDevice* d = Halcyra::Sdks().device;
    return d ? d->SharedPreferenceString("IABTCF_TCString", "") : "";
}

// Status 4 alone counts as consent: it gives "1YNN", do-not-sell false and an empty options list.
// Status 3, or another value, gives "1YYN", do-not-sell true and "LDU". Absent SDKs are skipped,
// yet the string is still built.
void Privacy::PrepareSettings(int consentStatus) {
    HAS_ATT_CONSENT = consentStatus == 4;
    const OutsideSdks& sdks = Halcyra::Sdks();
    if (sdks.mediation) {
        sdks.mediation->SetHasUserConsent(HAS_ATT_CONSENT);
        sdks.mediation->SetDoNotSell(!HAS_ATT_CONSENT);
        sdks.mediation->SetIsAgeRestrictedUser(false);
    }
    if (sdks.social) {
        if (HAS_ATT_CONSENT) sdks.social->SetDataProcessingOptions({}, 0, 0);
        else sdks.social->SetDataProcessingOptions({"LDU"}, 0, 0);
    }
    // Version 1, notice given, opt-out of sale, not covered by the service provider agreement.
    CCPA_STRING = std::string("1") + "Y" + (HAS_ATT_CONSENT ? "N" : "Y") + "N";
    HalcyraLogger::Debug("Is GDPR applicable?: " + std::to_string(IS_GDPR_APPLICABLE()));
    HalcyraLogger::Debug("GDPR string: " + TCString());
    HalcyraLogger::Debug("Privacy string: " + CCPA_STRING);
}

void Privacy::ResetForTests() {
    CCPA_STRING = "";
    HAS_ATT_CONSENT = true;
}

} // namespace halcyra
