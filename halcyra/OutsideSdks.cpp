/*
 * Turns the enums and ad details of the outside services into text. Each switch names the listed
 * enumerators, and the return after it catches a number that was cast to the enum without being
 * one of them.
 */
#include "halcyra/OutsideSdks.h"

namespace halcyra {

const char* BannerPositionName(BannerPosition p) {
    switch (p) {
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Centered: return "Centered";
    case BannerPosition::CenterLeft: return "CenterLeft";
    case BannerPosition::CenterRight: return "CenterRight";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomCenter: return "BottomCenter";
    case BannerPosition::BottomRight: return "BottomRight";
    }
    return "BottomCenter";
}

// Unlisted codes lose their number here: a cast 500 gives "Unspecified", the same as -1, so log
// the number as well where it matters.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Unspecified: return "Unspecified";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::NoNetwork: return "NoNetwork";
    }
    return "Unspecified";
}

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::string AdInfo::ToString() const {
    return "[AdInfo adUnitIdentifier: " + adUnitIdentifier + ", adFormat: " + adFormat + ", networkName: " +
           networkName + ", placement: " + placement + ", revenue: " + std::to_string(revenue) + "]";
}

} // namespace halcyra
