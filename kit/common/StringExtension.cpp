#include "kit/common/StringExtension.h"

namespace Trellan {
namespace {
bool IsKept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}
// The Kelvin sign lower-cases to 'k', so a case-insensitive letter match keeps it.
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";
} // namespace

std::string StringExtension::RemoveSpecialCharacter(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.substr(i, kKelvinSign.size()) == kKelvinSign) {
            out += kKelvinSign;
            i += kKelvinSign.size() - 1;
            continue;
        }
        if (!IsKept(c)) continue; // bytes of non-ASCII characters go one by one
        // The look-behind reads the original text, not what is left of it.
        if ((c == 's' || c == 'S') && i > 0 && (text[i - 1] == '\'' || text[i - 1] == '"')) continue;
        out += c;
    }
    return out;
}

std::string StringExtension::RemoveWhiteSpaceCharacter(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

} // namespace Trellan
