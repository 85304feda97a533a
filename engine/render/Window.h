#pragma once
// The desktop window over SDL2 with an OpenGL 3.3 core context (shaders stay within
// what OpenGL ES 3.0 offers). Hidden windows serve offscreen rendering and
// screenshots; without a display they fall back to SDL's offscreen video driver.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/WindowEvents.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Gear Runner";
    int width = 540; // portrait phone shape
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Not shown; for offscreen rendering. May run without any display.
    bool hidden = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns an error text, empty on success. A visible window needs a real display.
    std::string Open(const WindowOptions& options = {});
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Drains SDL's queue; the span stays valid until the next call. The listener, if
    // any, sees each event too.
    std::span<const InputEvent> PollEvents();
    void SetListener(std::function<void(const InputEvent&)> listener) { listener_ = std::move(listener); }
    bool QuitRequested() const { return quit_; }

    void SwapBuffers();
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    // "x11", "wayland", "offscreen", ...
    std::string VideoDriver() const;
    std::string GLRendererName() const;

    // Maps one SDL event to an engine event; false for events the game ignores.
    // pixelScale converts window coordinates to drawable pixels.
    static bool Translate(const SDL_Event& e, glm::vec2 pixelScale, glm::ivec2 drawable, InputEvent& out);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    bool quit_ = false;
    std::vector<InputEvent> events_;
    std::function<void(const InputEvent&)> listener_;
};

} // namespace engine
