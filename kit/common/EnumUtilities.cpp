/*
 * Edits an enumeration's source file as a list of lines: each edit reads the whole file, builds
 * the new lines in memory and writes them back over it. A failed read returns before the file is
 * touched.
 */
#include "kit/common/EnumUtilities.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Trellan {
namespace {

bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("EnumUtilities: cannot read ", path.string());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The binary read keeps the '\r' of a CRLF ending; without it, the rewritten file ends
        // each line in '\n' alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
    out.flush();
    if (!out) {
        engine::Log::Error("EnumUtilities: cannot write ", path.string());
        return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(ws);
    // For a blank line, npos would reach substr below, which throws on it.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

} // namespace

bool EnumUtilities::CreateEnum(const std::filesystem::path& filePath, std::string_view enumName) {
    std::vector<std::string> lines;
    if (!ReadLines(filePath, lines)) return false;
    // The two opening lines are written afresh, not copied. An entry "Shop = 3, // x" becomes
    // "Shop = 3,"; one without a comma is kept whole and gains one.
    std::vector<std::string> out{"public enum UIType", "{"};
    // Lines 0 and 1 are the declaration and its brace; the last one closes it.
    for (size_t i = 2; i + 1 < lines.size(); ++i) out.push_back(lines[i].substr(0, lines[i].find(',')) + ",");
    out.push_back(std::string(enumName) + ",");
    out.push_back("}");
    return WriteLines(filePath, out);
}

bool EnumUtilities::RemoveEnum(const std::filesystem::path& filePath, std::string_view enumName) {
    std::vector<std::string> lines;
    if (!ReadLines(filePath, lines)) return false;
    // Compared with the whole trimmed line: removing "Shop" drops "    Shop," but keeps
    // "ShopPopup," and "Shop = 3,".
    const std::string entry = std::string(enumName) + ",";
    std::vector<std::string> out;
    for (auto& line : lines)
        if (Trim(line) != entry) out.push_back(std::move(line));
    return WriteLines(filePath, out);
}

} // namespace Trellan
