#pragma once
// A typed key/value store in one SQLite file. Every value keeps its kind, and every
// Set is committed before it returns: a process killed at any moment keeps each
// value whose Set had returned.
//
// Kinds: int32, float, bool, date-time, enum (its integer), string, and anything
// nlohmann::json can convert (lists, sets, records via to_json/from_json found by
// ADL), stored as JSON text.
//
// A file that is not a sound save file (damaged, another database, or a table
// without its primary key) is moved aside as <name>.corrupt-<UTC time>
// with one error line, and the store starts empty. A write that fails (a full
// disk) logs one line for the whole run of failures, until a write succeeds again.
// Main thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class SaveKind : int { Int = 1, Float = 2, Bool = 3, DateTime = 4, Enum = 5, String = 6, Json = 7 };
const char* SaveKindName(SaveKind kind);

using SaveClock = std::chrono::system_clock;
using SaveTime = SaveClock::time_point;

// How hard a commit pushes the bytes. Process: the commit is in the OS before Set
// returns, so a killed or crashed app loses nothing; on power loss the file stays
// whole but the last commits may be gone. Power: also fsyncs every commit, some
// fifteen times slower on a desktop disk; several saves in one frame would stall.
enum class SaveDurability { Process, Power };

namespace detail {
template <class T> inline constexpr bool kAlwaysFalse = false;
}

class SaveFile {
public:
    // Nothing touches the disk until the first read or write.
    explicit SaveFile(std::filesystem::path path, SaveDurability durability = SaveDurability::Process);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // True once the value is on disk. When the file cannot be used at all the store
    // runs in memory for the session and these answer false.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetBool(std::string_view key, bool value);
    bool SetDateTime(std::string_view key, SaveTime value);
    bool SetEnumValue(std::string_view key, int64_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetJson(std::string_view key, const nlohmann::json& value);

    // A missing key, or one stored as another kind (logged), gives nothing.
    std::optional<int32_t> GetInt(std::string_view key);
    std::optional<float> GetFloat(std::string_view key);
    std::optional<bool> GetBool(std::string_view key);
    std::optional<SaveTime> GetDateTime(std::string_view key);
    std::optional<int64_t> GetEnumValue(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);
    std::optional<nlohmann::json> GetJson(std::string_view key);

    std::optional<SaveKind> KindOf(std::string_view key);
    bool Has(std::string_view key) { return KindOf(key).has_value(); }
    bool Delete(std::string_view key);
    // Removes every key; the file stays.
    bool Clear();
    // Closes the store and removes its file (and journal); the next access starts
    // a fresh, empty file.
    bool DeleteFile();
    // Releases the file; the next access reopens it.
    void Close();

    // Typed front end. Doubles and wide integers are refused at compile time so a
    // stray literal does not silently change a key's kind.
    template <class T> bool Set(std::string_view key, const T& value);
    template <class T> T Get(std::string_view key, T defaultValue);
    bool Set(std::string_view key, const char* value) { return SetString(key, value); }
    std::string Get(std::string_view key, const char* defaultValue) {
        return Get<std::string>(key, std::string(defaultValue));
    }

private:
    enum class Stmt { Select, Upsert, Delete, Clear, Count };

    bool EnsureOpen();
    bool OpenFile();
    void OpenInMemory(std::string_view why);
    void CloseDb();
    // Prepares the reused statements; the SQLite result code.
    int PrepareAll();
    bool MoveAside(std::string_view reason);
    bool IsDamageCode(int rc) const;
    // Handles a failed step: a damaged file is moved aside (true: retry on the new
    // store); anything else is logged once per run of failures.
    bool OnStepFailed(int rc, std::string_view what, std::string_view key);
    sqlite3_stmt* Prepared(Stmt which);
    template <class Bind, class OnRow>
    bool Run(Stmt which, std::string_view key, const char* what, Bind&& bind, OnRow&& onRow);
    template <class F> bool Write(std::string_view key, SaveKind kind, F&& bindValue);
    template <class F> bool Read(std::string_view key, SaveKind kind, F&& readValue);
    static void ReportShapeMismatch(std::string_view key, std::string_view what);

    std::filesystem::path path_;
    SaveDurability durability_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[int(Stmt::Count)] = {};
    bool inMemory_ = false;
    bool failing_ = false;
};

template <class T> bool SaveFile::Set(std::string_view key, const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return SetBool(key, value);
    else if constexpr (std::is_same_v<U, int32_t>) return SetInt(key, value);
    else if constexpr (std::is_same_v<U, float>) return SetFloat(key, value);
    else if constexpr (std::is_same_v<U, SaveTime>) return SetDateTime(key, value);
    else if constexpr (std::is_enum_v<U>) return SetEnumValue(key, int64_t(value));
    else if constexpr (std::is_convertible_v<const U&, std::string_view>) return SetString(key, value);
    else if constexpr (std::is_arithmetic_v<U>)
        static_assert(detail::kAlwaysFalse<U>, "store int32_t, float or bool");
    else return SetJson(key, nlohmann::json(value));
}

template <class T> T SaveFile::Get(std::string_view key, T defaultValue) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return GetBool(key).value_or(defaultValue);
    else if constexpr (std::is_same_v<U, int32_t>) return GetInt(key).value_or(defaultValue);
    else if constexpr (std::is_same_v<U, float>) return GetFloat(key).value_or(defaultValue);
    else if constexpr (std::is_same_v<U, SaveTime>) return GetDateTime(key).value_or(defaultValue);
    else if constexpr (std::is_enum_v<U>) {
        auto v = GetEnumValue(key);
        return v ? U(*v) : defaultValue;
    } else if constexpr (std::is_same_v<U, std::string>) return GetString(key).value_or(std::move(defaultValue));
    else if constexpr (std::is_arithmetic_v<U>)
        static_assert(detail::kAlwaysFalse<U>, "read int32_t, float or bool");
    else {
        auto j = GetJson(key);
        if (!j) return defaultValue;
        try {
            return j->template get<U>();
        } catch (const nlohmann::json::exception& e) {
            ReportShapeMismatch(key, e.what());
            return defaultValue;
        }
    }
}

} // namespace engine

// Date-times inside lists and records: nanoseconds since the epoch, the same unit
// as a stored date-time value.
namespace nlohmann {
template <> struct adl_serializer<engine::SaveTime> {
    static void to_json(json& j, const engine::SaveTime& t) {
        j = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }
    static void from_json(const json& j, engine::SaveTime& t) {
        t = engine::SaveTime(std::chrono::duration_cast<engine::SaveClock::duration>(
            std::chrono::nanoseconds(j.get<int64_t>())));
    }
};
} // namespace nlohmann
