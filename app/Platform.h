#pragma once
#include "app/Options.h"

namespace app {
// Runs the composed game: windowed, offscreen for a screenshot, or headless.
int RunGame(const Options& options);
} // namespace app
