#pragma once
// One way to parse outside JSON (level files, settings assets, downloads) that never
// throws: every failure of the library, syntax errors and numbers too large for a
// double alike, comes back as one JsonError with its byte position.
//
//     nlohmann::json j;
//     if (auto e = engine::ParseJson(text, j, 32)) Log::Error(file, ": ", e->Describe(text));
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonError {
    enum class Kind { Empty, Malformed, Truncated, TooDeep };
    Kind kind = Kind::Malformed;
    size_t byte = 0;    // 0-based offset into the text
    std::string reason; // the library's reason, without its exception id

    // "malformed JSON at byte 12 (line 2, column 3): ..." and the like.
    std::string Describe(std::string_view text) const;
};

// "line L, column C" of a byte offset, counted from 1 as editors do.
std::string LineColumn(std::string_view text, size_t byte);

// Parses `text` into `out` (a UTF-8 byte-order mark in front is allowed). Nesting
// deeper than `maxDepth` objects and arrays is refused before the tree is built, so
// no later walk over it can run deep. On failure `out` is null.
std::optional<JsonError> ParseJson(std::string_view text, nlohmann::json& out, int maxDepth);

} // namespace engine
