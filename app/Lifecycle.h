#pragma once
// What the window loop does with the platform's app events, and the one place that
// tells the screen its size, density and safe area.
#include "engine/core/Runtime.h"
#include "engine/render/WindowEvents.h"

namespace engine {
class GLRenderer;
class Window;
} // namespace engine

namespace app {

// Handles background, foreground, low memory, terminate and a render device reset;
// false for any other event. While the app is in the background (AppLifecycle
// paused) the loop leaves the runtime alone.
bool HandleAppEvent(const engine::InputEvent& e, engine::Runtime& rt, engine::Window* window, engine::GLRenderer* gl);

// Size in pixels, the density from SDL (else the default) and the safe area left by
// the system's insets.
void ApplyDisplay(engine::Runtime& rt, const engine::Window& window);

} // namespace app
