#pragma once
// Text resources and settings assets by name, read from the resources folder.
//
// Names use '/' and carry no extension: "Levels/JSON/Level_7" is the level file
// levels/Level_7.json; any other name is <name>.json or else <name>.txt under the
// root (a folder or file differing only in letter case is accepted). A name that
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

namespace engine {

class Resources {
public:
    // An empty path drops the override.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // The file a name maps to, if it exists and stays inside the root.
    static std::optional<std::filesystem::path> Resolve(std::string_view name);

    // The text of a resource, or null when it is missing or refused. The pointer
    // stays valid until ClearCache.
    static const std::string* LoadText(std::string_view name);
    // The bytes of a file by its relative path under the root ("fonts/DejaVuSans.ttf"),
    // or null; cached like texts.
    static const std::string* LoadFile(std::string_view relativePath);
    // The files the root's index lists (empty without an index).
    static std::vector<std::string> IndexedFiles();
    static constexpr const char* kIndexFile = "index.txt";

    // A settings asset parsed into T with from_json. The parse starts from
    // `builtIn`, so a from_json that reads only the members present keeps the
    // built-in values for the rest. A missing or malformed file gives `builtIn`
    // back, with one warning naming the file and where the JSON went wrong.
    template <class T>
    static T LoadSettings(std::string_view name, const T& builtIn) {
        nlohmann::json j;
        std::string file;
        if (!LoadSettingsJson(name, j, file)) return builtIn;
        try {
            T out = builtIn;
            j.get_to(out);
            return out;
        } catch (const nlohmann::json::exception& e) {
            WarnSettings(name, file, e.what());
            return builtIn;
        }
    }

    static void ClearCache();

    // Used by LoadSettings; warns and answers false on a missing or malformed file.
    static bool LoadSettingsJson(std::string_view name, nlohmann::json& out, std::string& file);
    static void WarnSettings(std::string_view name, std::string_view file, std::string_view problem);
};

} // namespace engine
