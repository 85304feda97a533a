#pragma once
#include <string>

#include "app/Options.h"

namespace Trellan {
class GameApp;
}

namespace app {
// Runs the composed game: windowed, offscreen for a screenshot, or headless.
int RunGame(const Options& options);
// The one line a headless run ends with: frames run, level, game state, money.
std::string HeadlessSummary(Trellan::GameApp& game, int frames);
} // namespace app
