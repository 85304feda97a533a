#pragma once
// Authoring-time rewriting of the source file that lists the UI panel types. The
// running game never calls these. Both answer false (and log) when the file cannot
// be read or written.
#include <filesystem>
#include <string_view>

namespace Trellan {

class EnumUtilities {
public:
    // Keeps the entries between the header's two opening lines and the closing
    // line, each cut at its first comma, and appends enumName.
    static bool CreateEnum(const std::filesystem::path& filePath, std::string_view enumName);
    // Drops every line that reads enumName followed by a comma.
    static bool RemoveEnum(const std::filesystem::path& filePath, std::string_view enumName);
};

} // namespace Trellan
