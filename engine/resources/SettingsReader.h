#pragma once
// Reads a settings asset member by member, each number against its sane range.
//
//     void ReadSettings(const engine::SettingsNode& n, Tuning& t) {
//         n.Float("Speed", t.speed, 0.1f, 100.f);
//         const engine::SettingsNode gear = n.Child("Gear");
//         gear.Int("Count", t.count, 1, 16);
//     }
//
// A member that is missing or null keeps its value (the reader starts from the
// built-in values). A member of the wrong JSON type throws SettingsTypeError: the
// whole asset then takes its built-in values, with one warning. A number outside its
// range (or outside what its field can hold) keeps the built-in value of that field,
// with one warning naming the file and the field ("Gear.Count"). A list with a bad
// entry keeps its built-in list. No library exception leaves these calls.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class SettingsTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The asset being read, for the warnings.
struct SettingsSource {
    std::string name;
    std::string file;
    int warnings = 0;
    void Warn(std::string_view field, std::string_view problem, std::string_view kept);
};

class SettingsNode {
public:
    // A node over `json` (null: an absent member, every read keeps its value).
    SettingsNode(SettingsSource& source, const nlohmann::json* json, std::string path = {});

    bool present() const { return json_ != nullptr; }
    const std::string& path() const { return path_; }

    // The member object `key`; an absent node when missing or null.
    SettingsNode Child(std::string_view key) const;
    // One warning for member `key`, for checks across fields.
    void Warn(std::string_view key, std::string_view problem, std::string_view kept) const;
    // The member as it stands, for assets that hand parts of themselves on unread.
    const nlohmann::json* Raw(std::string_view key) const;

    void Bool(std::string_view key, bool& value) const;
    void String(std::string_view key, std::string& value) const;
    void Int(std::string_view key, int& value, int lo, int hi) const;
    // Finite and within [lo, hi].
    void Float(std::string_view key, float& value, float lo, float hi) const;
    // {"x":..,"y":..[,"z":..]}, each within [lo, hi].
    void Vector(std::string_view key, Vector2& value, float lo, float hi) const;
    void Vector(std::string_view key, Vector3& value, float lo, float hi) const;
    // [r, g, b(, a)], each within [0, 1].
    void ColorArray(std::string_view key, Color& value) const;

    // An array member of [minCount, maxCount] entries: `each(entry)` is called per
    // entry node, in order. Any bad entry (or count) keeps the list as it was: the
    // caller fills a fresh list and commits it only when this answers true.
    bool List(std::string_view key, size_t minCount, size_t maxCount,
              const std::function<void(const SettingsNode&)>& each) const;
    // The value of an entry node itself (lists of plain numbers or texts).
    void IntValue(int& value, int lo, int hi) const;
    void FloatValue(float& value, float lo, float hi) const;
    void StringValue(std::string& value) const;
    void ColorValue(Color& value) const;
    // A list entry that must be an object (its members are then read as usual).
    void ExpectObject() const;

private:
    struct Strict; // out-of-range inside a list: abandon the list
    const nlohmann::json* Find(std::string_view key) const;
    std::string FieldPath(std::string_view key) const;
    [[noreturn]] void WrongType(const std::string& field, const char* expected, const nlohmann::json& got) const;
    void OutOfRange(const std::string& field, const nlohmann::json& got, const std::string& range,
                    const std::string& kept) const;
    bool ReadInt(const std::string& field, const nlohmann::json& j, int& value, int lo, int hi) const;
    bool ReadFloat(const std::string& field, const nlohmann::json& j, float& value, float lo, float hi) const;

    SettingsSource* source_;
    const nlohmann::json* json_;
    std::string path_;
    bool strict_ = false;
};

} // namespace engine
