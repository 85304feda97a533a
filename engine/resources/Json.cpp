#include "engine/resources/Json.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's DOM builder, but a failure is recorded instead of thrown: its number
// overflow error, for one, is not a parse_error and escaped the usual catch.
class Collector {
public:
    explicit Collector(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const std::exception& e) {
        failed = true;
        end = position;
        // A syntax error is reported at its offending byte, a number overflow just past
        // the number; point at the number's first byte.
        const bool overflow = dynamic_cast<const Json::out_of_range*>(&e) != nullptr;
        start = position - std::min(position, overflow ? std::max<std::size_t>(1, token.size()) : 1);
        reason = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the reason.
        if (auto cut = reason.find("] "); cut != std::string::npos) reason.erase(0, cut + 2);
        return false;
    }

    bool failed = false;
    std::size_t start = 0, end = 0;
    std::string reason;

private:
    DomParser dom_;
};

// The first bracket past `maxDepth`, found on the raw text.
std::optional<size_t> TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') --depth;
    }
    return std::nullopt;
}

} // namespace

std::string LineColumn(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string JsonError::Describe(std::string_view text) const {
    std::string where = "at byte " + std::to_string(byte + 1) + " (" + LineColumn(text, byte) + ")";
    switch (kind) {
    case Kind::Empty: return "the file is empty";
    case Kind::TooDeep: return "nesting deeper than " + reason + " levels " + where;
    case Kind::Truncated: return "truncated JSON " + where + ": " + reason;
    case Kind::Malformed: break;
    }
    return "malformed JSON " + where + ": " + reason;
}

std::optional<JsonError> ParseJson(std::string_view text, Json& out, int maxDepth) {
    out = nullptr;
    size_t offset = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") offset = 3;
    const std::string_view body = text.substr(offset);
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return JsonError{JsonError::Kind::Empty, 0, {}};
    if (auto at = TooDeepAt(body, maxDepth))
        return JsonError{JsonError::Kind::TooDeep, offset + *at, std::to_string(maxDepth)};

    Collector sax(out);
    bool ok = false;
    try {
        ok = Json::sax_parse(body.begin(), body.end(), &sax);
    } catch (const Json::exception& e) {
        // Not expected with a collecting handler; kept so no library error can escape.
        sax.failed = true;
        sax.reason = e.what();
    }
    if (ok && !sax.failed) return std::nullopt;
    out = nullptr;
    const bool truncated = sax.end >= body.size();
    return JsonError{truncated ? JsonError::Kind::Truncated : JsonError::Kind::Malformed, offset + sax.start,
                     sax.reason};
}

} // namespace engine
