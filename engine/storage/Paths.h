#pragma once
// Where the player's files live. Resolution order: an explicit SetDataDir (the
// app's --data-dir option), then $GR_DATA_DIR, then $XDG_DATA_HOME/gearrunner,
// then $HOME/.local/share/gearrunner.
#include <filesystem>

namespace engine {

class Paths {
public:
    // An empty path drops the override and goes back to the environment.
    static void SetDataDir(const std::filesystem::path& dir);
    // The resolved folder, created if missing. Resolved on each call, so a
    // changed environment is seen; nothing calls this per frame.
    static std::filesystem::path DataDir();
    // The resolved folder without touching the file system.
    static std::filesystem::path ResolveDataDir();
};

} // namespace engine
