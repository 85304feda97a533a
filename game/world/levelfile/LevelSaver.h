#pragma once
// The authoring command: writes the active scene's marked objects as the level
// file of `ID`, "Level_{ID}.json" in OutputFolder (default: the resources root's
// "levels" folder, read back as "Levels/JSON/Level_{ID}").
//
// Markers inside a group, platform, riser, shoot block or stairs are saved by
// their holder's record (or, under a shoot block, not at all), not at the top
// level. Any failure (a marked object that cannot be stored, a file that cannot
// be written) logs one error line, returns ok = false and leaves any existing
// file untouched.
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

struct LevelSaveResult {
    bool ok = false;
    std::string error;
    std::filesystem::path path; // the file written (or that would have been)
};

class LevelSaver : public engine::Component {
public:
    static constexpr const char* PATH = "Assets/Resources/";
    static constexpr const char* FOLDER_PATH = "Levels/JSON";

    int ID = 0;
    std::filesystem::path OutputFolder; // empty: <resources root>/levels

    std::filesystem::path OutputPath() const;
    // The container of the active scene's marked objects (throws LevelSaveError).
    LevelSaveContainer BuildContainer() const;
    LevelSaveResult SaveLevel();
};

} // namespace Game
