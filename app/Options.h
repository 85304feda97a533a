#pragma once
// Command line of the game program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = -1;            // -1: run until the window closes
    std::string dataDir;        // empty: the default data folder
    std::string screenshot;     // PNG to write after `frames` frames
    std::string scene;          // "showcase": the renderer test scene instead of the game
    std::string screenshotAt;   // "loading", "start" or "settings": the screen to capture
    uint32_t seed = 0;
    bool hasSeed = false;
    int width = 540;
    int height = 960;
    std::vector<std::string> command; // e.g. {"levels", "validate", files...}
};

// Parses argv; on a bad option returns nullopt and sets `error` to a one-line message.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

} // namespace app
