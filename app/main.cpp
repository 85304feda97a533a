// The game program: composes the game and runs its frame loop, in a window or
// headless with a fixed delta.
#include <cstdio>

// On the phone SDL starts the app: main becomes SDL_main in the shared library "main".
#include <SDL2/SDL_main.h>

#include "app/LevelsCommand.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "engine/core/Log.h"
#include "engine/storage/Paths.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "gearrunner: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (!options->command.empty() && options->command[0] == "levels") return app::RunLevelsCommand(options->command);
    if (!options->command.empty()) {
        std::fprintf(stderr, "gearrunner: unknown command '%s' (see --help)\n", options->command[0].c_str());
        return 2;
    }
    if (!options->dataDir.empty()) engine::Paths::SetDataDir(options->dataDir);

    return app::RunGame(*options);
}
