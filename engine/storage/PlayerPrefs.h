#pragma once
// The engine's player preferences: small settings and counters kept apart from
// the game's save file, in their own store (prefs.db in the data folder unless
// opened elsewhere). Every Set is on disk when it returns. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SaveFile;

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable; kept so callers written against the usual API build.
    static void Save() {}

    // Uses the store at `file` from now on (tests point it into a temp folder).
    static void Open(const std::filesystem::path& file);
    // Releases the store; the next call opens the default one again.
    static void Close();
    static std::filesystem::path DefaultPath();
    // The underlying store, opened on demand.
    static SaveFile& Store();
};

} // namespace engine
