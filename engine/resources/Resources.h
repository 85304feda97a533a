#pragma once
// Text resources and settings assets by name, read from the resources folder.
//
// Names use '/' and carry no extension: "Levels/JSON/Level_7" is the level file
// levels/Level_7.json; any other name is <name>.json, else <name>.txt, else
// <name>.wav (sounds) under the root (a folder or file differing only in letter case is accepted). A name that
// would leave the root ("..", absolute paths, links pointing outside) is refused
// with an error line.
//
// The root: SetRoot, else $GR_RESOURCES_DIR, else "resources" next to the running
// program, else the source tree's resources folder; on the phone, the APK's assets.
// Every file is read through SDL_RWFromFile, which reads APK assets on the phone
// and plain files elsewhere. A root with an index (index.txt: one relative path a
// line, made by tools/make-resource-index) is never listed: names resolve against
// the index. A root without one (a test's scratch folder) is looked up on disk.
// Loaded texts are cached; load once at start-up, never per frame.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/SettingsReader.h"

namespace engine {

class Resources {
public:
    // An empty path drops the override.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // The file a name maps to, if it exists and stays inside the root.
    static std::optional<std::filesystem::path> Resolve(std::string_view name);

    // Largest text a resource may have; a bigger file is refused with an error line.
    static constexpr size_t kMaxTextBytes = size_t(4) << 20;
    // Deepest nesting of a settings asset.
    static constexpr int kMaxSettingsNesting = 32;
    // The bytes of a file by its relative path under the root ("fonts/DejaVuSans.ttf"),
    // or nothing. Read each time and not cached: the caller (a font) keeps the one copy.
    static std::optional<std::string> LoadFile(std::string_view relativePath);
    // The files the root's index lists (empty without an index).
    static std::vector<std::string> IndexedFiles();
    static constexpr const char* kIndexFile = "index.txt";
    // The same cache, for binary files (sounds): the bytes as they are on disk.
    static const std::string* LoadBytes(std::string_view name, std::string* file = nullptr) {
        return LoadText(name, kMaxTextBytes, file);
    }

    // The text of a resource, or null when it is missing, refused or larger than
    // `maxBytes`. The pointer stays valid until ClearCache. `file`, when given, gets
    // the file the name resolved to (a key for what is made from it).
    static const std::string* LoadText(std::string_view name, size_t maxBytes = kMaxTextBytes,
                                       std::string* file = nullptr);

    // A settings asset read by its ReadSettings(const SettingsNode&, T&), found by
    // ADL (SettingsReader.h has the rules). The read starts from `builtIn`. A
    // missing, unreadable or malformed file, a top level that is not an object, or a
    // member of the wrong type gives `builtIn` back, with one warning naming the
    // file and what is wrong; an out-of-range number warns and keeps its field's
    // built-in value.
    template <class T>
    static T LoadSettings(std::string_view name, const T& builtIn) {
        std::string file;
        const std::string* text = LoadSettingsText(name, file);
        if (!text) return builtIn;
        return SettingsFromText(name, file, *text, builtIn);
    }

    // The same from a text in hand; `file` names it in the warnings.
    template <class T>
    static T SettingsFromText(std::string_view name, std::string_view file, std::string_view text, const T& builtIn) {
        nlohmann::json j;
        if (!ParseSettingsJson(name, file, text, j)) return builtIn;
        SettingsSource source{std::string(name), std::string(file)};
        try {
            T out = builtIn;
            ReadSettings(SettingsNode(source, &j), out);
            return out;
        } catch (const SettingsTypeError& e) {
            WarnSettings(name, file, e.what());
        } catch (const nlohmann::json::exception& e) {
            WarnSettings(name, file, e.what());
        }
        return builtIn;
    }

    static void ClearCache();

    // Used by LoadSettings; each warns once and answers null or false on failure.
    static const std::string* LoadSettingsText(std::string_view name, std::string& file);
    static bool ParseSettingsJson(std::string_view name, std::string_view file, std::string_view text,
                                  nlohmann::json& out);
    static void WarnSettings(std::string_view name, std::string_view file, std::string_view problem);
};

} // namespace engine
