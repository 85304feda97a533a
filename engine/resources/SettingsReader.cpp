/*
 * Reads typed values out of a parsed JSON tree, checks numbers against their ranges and names a
 * bad member by its path. Reads by key go through Find and FieldPath, and numbers end in ReadInt
 * or ReadFloat, which write the target only after the check has passed. A wrong type leaves as
 * SettingsTypeError, while an out-of-range number goes to OutOfRange, which warns through the
 * shared SettingsSource or, inside a list, throws Strict. List makes its entries strict, Child and
 * ColorArray hand that on, and the outermost List turns the exception into one warning.
 */
#include "engine/resources/SettingsReader.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::json;

// Thrown by a strict node (inside a list) in place of the field's own warning.
struct SettingsNode::Strict {
    std::string field, value, range;
};

namespace {

const char* TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    // The integer, unsigned and floating types all land here and read as "a number".
    default: return j.is_number() ? "a number" : "binary data";
    }
}

// A stream prints 0.5f as "0.5", where std::to_string would give "0.500000".
template <class N> std::string Text(N v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

template <class N> std::string RangeText(N lo, N hi) { return "(" + Text(lo) + " to " + Text(hi) + ")"; }

// Invalid UTF-8 is replaced in the output; the default handler would throw from inside a warning.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void SettingsSource::Warn(std::string_view field, std::string_view problem, std::string_view kept) {
    ++warnings;
    Log::Warning("Settings '", name, "' (", file, "): ", field, " ", problem, "; using the built-in ", kept);
}

// Keeps pointers to `source` and `json` without owning them, so both must outlive the node and its
// children.
SettingsNode::SettingsNode(SettingsSource& source, const Json* json, std::string path)
    : source_(&source), json_(json), path_(std::move(path)) {}

// Also answers null when the node itself is not an object, so reads by key on such a node silently
// keep their values. ExpectObject is what turns that into an error.
const Json* SettingsNode::Find(std::string_view key) const {
    if (!json_ || !json_->is_object()) return nullptr;
    auto it = json_->find(key);
    if (it == json_->end() || it->is_null()) return nullptr;
    return &*it;
}

std::string SettingsNode::FieldPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    return path_ + "." + std::string(key);
}

void SettingsNode::WrongType(const std::string& field, const char* expected, const Json& got) const {
    throw SettingsTypeError(field + ": expected " + expected + ", got " + TypeName(got));
}

void SettingsNode::OutOfRange(const std::string& field, const Json& got, const std::string& range,
                              const std::string& kept) const {
    // Thrown before anything is logged, so the list's own warning is the only one.
    if (strict_) throw Strict{field, Dump(got), range};
    source_->Warn(field, "= " + Dump(got) + " is out of range " + range, kept);
}

SettingsNode SettingsNode::Child(std::string_view key) const {
    const Json* j = Find(key);
    if (j && !j->is_object()) WrongType(FieldPath(key), "an object", *j);
    SettingsNode child(*source_, j, FieldPath(key));
    // Without this, a bad number in an object nested in a list entry would warn by itself and
    // leave the list accepted.
    child.strict_ = strict_;
    return child;
}

void SettingsNode::Warn(std::string_view key, std::string_view problem, std::string_view kept) const {
    source_->Warn(FieldPath(key), problem, kept);
}

// Unlike Find, a member that is JSON null comes back as a pointer to that null, so the caller can
// tell it from a missing one.
const Json* SettingsNode::Raw(std::string_view key) const {
    if (!json_ || !json_->is_object()) return nullptr;
    auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

void SettingsNode::Bool(std::string_view key, bool& value) const {
    const Json* j = Find(key);
    if (!j) return;
    if (!j->is_boolean()) WrongType(FieldPath(key), "true or false", *j);
    value = j->get<bool>();
}

void SettingsNode::String(std::string_view key, std::string& value) const {
    const Json* j = Find(key);
    if (!j) return;
    if (!j->is_string()) WrongType(FieldPath(key), "a string", *j);
    value = j->get<std::string>();
}

bool SettingsNode::ReadInt(const std::string& field, const Json& j, int& value, int lo, int hi) const {
    if (!j.is_number()) WrongType(field, "a whole number", j);
    bool inside = false;
    int64_t v = 0;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // The bounds are tested for sign before the cast, since a negative one would become a huge
        // unsigned number. With -5 to 16, a 3 passes because lo <= 0 skips the lower comparison;
        // with -5 to -1 it fails at hi >= 0.
        inside = hi >= 0 && u <= uint64_t(hi) && (lo <= 0 || u >= uint64_t(lo));
        v = inside ? int64_t(u) : 0;
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
        inside = v >= lo && v <= hi;
    } else {
        const double d = j.get<double>();
        // A whole number written as a float is accepted: 4.0 reads as 4, while 4.5 is reported as
        // out of range. The cast below runs only once the range is known to fit.
        inside = std::isfinite(d) && d == std::trunc(d) && d >= double(lo) && d <= double(hi);
        v = inside ? int64_t(d) : 0;
    }
    if (!inside) {
        OutOfRange(field, j, RangeText(lo, hi), Text(value));
        return false;
    }
    value = int(v);
    return true;
}

bool SettingsNode::ReadFloat(const std::string& field, const Json& j, float& value, float lo, float hi) const {
    if (!j.is_number()) WrongType(field, "a number", j);
    const double d = j.get<double>();
    // Compared as doubles, so a value too large for a float is never converted.
    if (!(std::isfinite(d) && d >= double(lo) && d <= double(hi))) {
        OutOfRange(field, j, RangeText(lo, hi), Text(value));
        return false;
    }
    value = float(d);
    return true;
}

void SettingsNode::Int(std::string_view key, int& value, int lo, int hi) const {
    if (const Json* j = Find(key)) ReadInt(FieldPath(key), *j, value, lo, hi);
}

void SettingsNode::Float(std::string_view key, float& value, float lo, float hi) const {
    if (const Json* j = Find(key)) ReadFloat(FieldPath(key), *j, value, lo, hi);
}

// Components stand alone outside a list: with a range of 0 to 3, {"x":5,"y":2} warns about x and
// keeps it, yet still sets y to 2.
void SettingsNode::Vector(std::string_view key, Vector2& value, float lo, float hi) const {
    const SettingsNode v = Child(key);
    v.Float("x", value.x, lo, hi);
    v.Float("y", value.y, lo, hi);
}

void SettingsNode::Vector(std::string_view key, Vector3& value, float lo, float hi) const {
    const SettingsNode v = Child(key);
    v.Float("x", value.x, lo, hi);
    v.Float("y", value.y, lo, hi);
    v.Float("z", value.z, lo, hi);
}

void SettingsNode::ColorValue(Color& value) const {
    if (!json_) return;
    if (!json_->is_array() || json_->size() < 3 || json_->size() > 4)
        WrongType(path_, "an array of 3 or 4 numbers", *json_);
    // With three entries alpha becomes 1, not the built-in alpha: [0.2, 0.4, 0.6] is opaque.
    float c[4] = {value.r, value.g, value.b, json_->size() > 3 ? value.a : 1.f};
    bool ok = true;
    // ReadFloat stands left of `&& ok` so that later components are still checked after a failure;
    // outside a list, [2, 0.5, 3] gives two warnings.
    for (size_t i = 0; i < json_->size(); ++i)
        ok = ReadFloat(path_ + "[" + std::to_string(i) + "]", (*json_)[i], c[i], 0.f, 1.f) && ok;
    // A colour is one value: a bad component keeps the whole built-in colour.
    if (ok) value = {c[0], c[1], c[2], c[3]};
}

void SettingsNode::ColorArray(std::string_view key, Color& value) const {
    const Json* j = Find(key);
    if (!j) return;
    SettingsNode entry(*source_, j, FieldPath(key));
    entry.strict_ = strict_;
    entry.ColorValue(value);
}

// An absent node passes, but a null list entry does not, because its node points at the JSON null.
void SettingsNode::ExpectObject() const {
    if (json_ && !json_->is_object()) WrongType(path_, "an object", *json_);
}

void SettingsNode::IntValue(int& value, int lo, int hi) const {
    if (json_) ReadInt(path_, *json_, value, lo, hi);
}

void SettingsNode::FloatValue(float& value, float lo, float hi) const {
    if (json_) ReadFloat(path_, *json_, value, lo, hi);
}

void SettingsNode::StringValue(std::string& value) const {
    if (!json_) return;
    if (!json_->is_string()) WrongType(path_, "a string", *json_);
    value = json_->get<std::string>();
}

// False also means the member is missing or null, which logs nothing. `each` may already have run
// for earlier entries when a later one fails.
bool SettingsNode::List(std::string_view key, size_t minCount, size_t maxCount,
                        const std::function<void(const SettingsNode&)>& each) const {
    const Json* j = Find(key);
    if (!j) return false;
    const std::string field = FieldPath(key);
    if (!j->is_array()) WrongType(field, "an array", *j);
    if (j->size() < minCount || j->size() > maxCount) {
        if (strict_) throw Strict{field, Text(j->size()) + " entries", RangeText(minCount, maxCount)};
        source_->Warn(field, "has " + Text(j->size()) + " entries, out of range " + RangeText(minCount, maxCount),
                      "list");
        return false;
    }
    // Only Strict is caught here; a SettingsTypeError from an entry passes through and ends the
    // read of the whole asset.
    try {
        for (size_t i = 0; i < j->size(); ++i) {
            SettingsNode entry(*source_, &(*j)[i], field + "[" + std::to_string(i) + "]");
            entry.strict_ = true;
            each(entry);
        }
    } catch (const Strict& s) {
        // An inner list passes the exception up until the outermost, non-strict one reports it. A
        // bad number in a list B within entry 1 of list A is named "A[1].B[0]", and the warning
        // says the list for A is kept.
        if (strict_) throw;
        source_->Warn(s.field, "= " + s.value + " is out of range " + s.range, "list for " + field);
        return false;
    }
    return true;
}

} // namespace engine
