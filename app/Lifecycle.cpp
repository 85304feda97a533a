#include "app/Lifecycle.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Graphics.h"

namespace app {

bool HandleAppEvent(const engine::InputEvent& e, engine::Runtime& rt, engine::Window* window, engine::GLRenderer* gl) {
    using T = engine::InputEventType;
    auto& life = rt.Service<engine::AppLifecycle>();
    switch (e.type) {
    case T::EnterBackground:
    case T::EnterForeground: {
        const bool paused = e.type == T::EnterBackground;
        if (auto* audio = rt.FindService<engine::AudioSystem>()) audio->SetDevicePaused(paused);
        life.SetPaused(paused);
        return true;
    }
    case T::LowMemory:
        // Nothing of ours is cheap to drop yet (cached resources are held by
        // reference); the listeners decide for themselves.
        engine::Log::Warning("the system is low on memory");
        life.LowMemory();
        return true;
    case T::Terminating:
        // Saves are committed as they happen; the loop ends on this event.
        engine::Log::Info("the system ends the app");
        return true;
    case T::RenderDeviceReset:
        if (window && gl) {
            std::string error = window->RecreateContext();
            if (error.empty()) error = gl->Rebuild(/*contextLost=*/true);
            if (!error.empty()) engine::Log::Error("the GL context could not be made again: ", error);
        }
        return true;
    default: return false;
    }
}

void ApplyDisplay(engine::Runtime& rt, const engine::Window& window) {
    const glm::ivec2 size = window.DrawableSize();
    rt.Service<engine::Graphics>().SetTargetSize(size);
    auto& screen = rt.Service<engine::Screen>();
    screen.SetResolution(size.x, size.y);
    const float dpi = window.DisplayDpi();
    screen.SetDpi(dpi > 0 ? dpi : engine::Screen::kDefaultDpi);
    const glm::ivec4 in = engine::Window::SystemInsets(); // left, top, right, bottom
    if (in == glm::ivec4(0)) {
        screen.ClearSafeArea();
    } else {
        // Screen pixels start at the bottom-left.
        screen.SetSafeArea(engine::Rect(float(in.x), float(in.w), float(size.x - in.x - in.z), float(size.y - in.y - in.w)));
    }
}

} // namespace app
