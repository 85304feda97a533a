#pragma once
#include <string>
#include <string_view>

namespace Trellan {

class StringExtension {
public:
    // Keeps ASCII letters, digits and spaces only, and also drops an "s" (either
    // case) right after a quote or apostrophe: "It's 5 o'clock!" -> "It 5 oclock".
    // Text is UTF-8; every other character goes whole.
    static std::string RemoveSpecialCharacter(std::string_view text);
    // Removes the space character only; tabs and new lines stay.
    static std::string RemoveWhiteSpaceCharacter(std::string_view text);
};

} // namespace Trellan
