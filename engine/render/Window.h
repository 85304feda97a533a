#pragma once
// The window over SDL2 with an OpenGL 3.3 core or an OpenGL ES 3.0 context (the
// phone's; the renderer uses only what both offer). Hidden windows serve offscreen
// rendering and screenshots; without a display they fall back to SDL's offscreen
// video driver.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PartShowing.h"
#include "engine/render/WindowEvents.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

enum class GLApi : uint8_t {
    Default, // ES where the build has only the GLES headers or GR_GL=es is set, else desktop
    Desktop, // OpenGL 3.3 core
    ES,      // OpenGL ES 3.0
};

struct WindowOptions {
    std::string title = "Gear Runner";
    int width = 540; // portrait phone shape
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Not shown; for offscreen rendering. May run without any display.
    bool hidden = false;
    GLApi api = GLApi::Default;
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
    // Whether the window can show a part of its back buffer without a swap
    // (GLX_MESA_copy_sub_buffer under X11). A renderer that only ever does so keeps
    // its frame in the back buffer and copies the boxes a frame changed, not the whole
    // frame: under a software driver every pixel shown is work.
    bool ShowsParts() const { return parts_.show != nullptr; }
    // Shows a box of the back buffer (GL space: x, y from the bottom) on screen.
    void ShowPart(const glm::ivec4& box);
    // True once after the system uncovered or showed the window again, so a renderer
    // that skips unchanged frames shows its last one anew.
    bool TakeExposed() {
        const bool e = exposed_;
        exposed_ = false;
        return e;
    }
    // True when the open context is OpenGL ES.
    bool IsES() const { return es_; }
    // Drops the GL context and makes a new one, as a phone does when the app comes
    // back from the background; every GL object of the old one is gone.
    std::string RecreateContext();
    glm::ivec2 DrawableSize() const;
    // The display's density from SDL; 0 when SDL cannot tell.
    float DisplayDpi() const;
    // Pixels of the drawable the system draws over (display cutout, bars): left, top,
    // right, bottom. The phone's activity reports them; zero on the desktop.
    static void SetSystemInsets(int left, int top, int right, int bottom);
    static glm::ivec4 SystemInsets();
    glm::ivec2 WindowSize() const;
    // "x11", "wayland", "offscreen", ...
    std::string VideoDriver() const;
    std::string GLRendererName() const;

    // Maps one SDL event to an engine event; false for events the game ignores.
    // pixelScale converts window coordinates to drawable pixels.
    static bool Translate(const SDL_Event& e, glm::vec2 pixelScale, glm::ivec2 drawable, InputEvent& out);

private:
    std::string CreateContext();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    PartShowing parts_;
    bool ownsVideo_ = false;
    bool es_ = false;
    bool quit_ = false;
    bool exposed_ = false;
    std::vector<InputEvent> events_;
    std::function<void(const InputEvent&)> listener_;
};

} // namespace engine
