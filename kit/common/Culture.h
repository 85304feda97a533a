#pragma once
// Number symbols of the player's culture, used by the money text. Desktop and
// headless runs start with an English culture; tests switch it.
#include <string>

namespace Trellan {

struct Culture {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    std::string negativeSign = "-";
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";

    static Culture English() { return {}; }
    static const Culture& Current();
    static void SetCurrent(Culture culture);
};

} // namespace Trellan
