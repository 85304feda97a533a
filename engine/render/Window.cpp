/*
 * Opens an SDL window with a GL context and turns SDL's event queue into engine input events. Open
 * starts the video subsystem, sets the GL attributes, creates the window and then the context;
 * Close undoes this in reverse and also cleans up after a failed Open. PollEvents is the per-frame
 * entry: it drains the queue, passes each event through the stateless Translate, and gathers what
 * survives in events_, which the next call clears. Pointer positions leave here in drawable
 * pixels, whatever units SDL reported them in. The system insets stand apart as process-wide
 * atomics, because another thread writes them.
 */
#include "engine/render/Window.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/GL.h"

namespace engine {
namespace {

// The three ranges rely on both enums being contiguous and in the same order: SDLK_c is SDLK_a +
// 2, so it becomes KeyCode::A + 2, which is C. Reordering letters, digits or F-keys in KeyCode
// would silently remap keys. A key not listed becomes Unknown, which makes Translate drop the
// event.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(uint16_t(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(uint16_t(KeyCode::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(uint16_t(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftCtrl;
    case SDLK_RCTRL: return KeyCode::RightCtrl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Apostrophe;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_BACKQUOTE: return KeyCode::Backquote;
    case SDLK_AC_BACK: return KeyCode::AndroidBack;
    default: return KeyCode::Unknown;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while the engine wants right before middle,
// so these cannot simply be shifted by one.
int MouseButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return int(b) - 1; // X1 = 3, X2 = 4
    }
}

// An explicit choice in the options wins; the environment is consulted only for GLApi::Default.
bool WantsES(GLApi api) {
    if (api != GLApi::Default) return api == GLApi::ES;
#if !GR_GL_EPOXY
    return true; // the GLES headers offer nothing else
#else
    const char* asked = std::getenv("GR_GL");
    // The comparison is exact, so unset, "ES" or any other text selects desktop GL.
    return asked && std::strcmp(asked, "es") == 0;
#endif
}

#if defined(__linux__) && !defined(__ANDROID__)
// Mesa unloads its driver when the video subsystem quits and loads it again with the
// next window. Kept loaded instead: a window reopens faster, and the leak checker can
// still name the driver's own allocations at exit rather than an unloaded module.
void KeepGLDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD matches only a module that is already in the process, so nothing new is
            // loaded; RTLD_NODELETE then pins it. Returning 0 afterwards keeps the walk going
            // through the remaining modules.
            if (name && std::strstr(name, "/dri/")) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepGLDriverLoaded() {}
#endif

bool HeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// SDL looks for a Wayland compositor too; with no runtime folder there is none to
// find, and the Wayland library says so on stderr ("XDG_RUNTIME_DIR is invalid").
// Left alone when the player chose a driver.
void SkipUnreachableWayland() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // An absolute WAYLAND_DISPLAY names the socket by itself, so it works without a runtime
    // folder; a relative name is resolved inside that folder.
    const bool reachable = (runtimeDir && *runtimeDir) || (display && display[0] == '/');
    if (!reachable && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
}

} // namespace

// Resets out first, so fields an event does not set keep their defaults. When it returns false,
// out may be partly filled and must not be used. It touches no window state, so the caller has to
// pass a scale and drawable size that match the event.
bool Window::Translate(const SDL_Event& e, glm::vec2 scale, glm::ivec2 drawable, InputEvent& out) {
    out = InputEvent{};
    out.timeMs = e.common.timestamp;
    switch (e.type) {
    case SDL_QUIT:
        out.type = InputEventType::Quit;
        return true;
    case SDL_APP_WILLENTERBACKGROUND: out.type = InputEventType::EnterBackground; return true;
    case SDL_APP_DIDENTERFOREGROUND: out.type = InputEventType::EnterForeground; return true;
    case SDL_APP_LOWMEMORY: out.type = InputEventType::LowMemory; return true;
    case SDL_APP_TERMINATING: out.type = InputEventType::Terminating; return true;
    case SDL_RENDER_DEVICE_RESET: out.type = InputEventType::RenderDeviceReset; return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = InputEventType::Resize;
            // The size comes from the caller, since SDL's event carries window units, which differ
            // from pixels on a high-density display.
            out.width = drawable.x;
            out.height = drawable.y;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = InputEventType::FocusLost; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = InputEventType::FocusGained; return true;
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // touches also arrive as finger events; skip SDL's mouse copies of them
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
        out.pointer = MouseButton(e.button.button);
        // With a 540-wide window over a 1080-wide drawable the scale is 2, so a click at x = 100
        // is reported at 200.
        out.x = float(e.button.x) * scale.x;
        out.y = float(e.button.y) * scale.y;
        return true;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.type = InputEventType::PointerMove;
        uint32_t s = e.motion.state;
        // With several buttons held, one pointer is reported: left wins over right, and right over
        // middle.
        out.pointer = (s & SDL_BUTTON_LMASK) ? 0 : (s & SDL_BUTTON_RMASK) ? 1 : (s & SDL_BUTTON_MMASK) ? 2 : -1;
        out.x = float(e.motion.x) * scale.x;
        out.y = float(e.motion.y) * scale.y;
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
        out.type = InputEventType::Scroll;
        // SDL negates the wheel values when the system scrolls in the flipped direction;
        // multiplying by -1 restores the up/right-positive convention.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        out.scrollX = e.wheel.preciseX * flip;
        out.scrollY = e.wheel.preciseY * flip;
        out.x = float(e.wheel.mouseX) * scale.x;
        out.y = float(e.wheel.mouseY) * scale.y;
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        out.type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                   : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                            : InputEventType::PointerMove;
        // finger ids are small on phones; keep them in a bounded range regardless
        out.pointer = kTouchPointerBase + int(uint64_t(e.tfinger.fingerId) % 90u);
        // Finger positions arrive normalized to the window, 0 to 1, so they are multiplied by the
        // drawable size and not by scale.
        out.x = e.tfinger.x * float(drawable.x);
        out.y = e.tfinger.y * float(drawable.y);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        out.key = MapKey(e.key.keysym.sym);
        out.repeat = e.key.repeat != 0;
        return out.key != KeyCode::Unknown;
    default:
        return false;
    }
}

Window::~Window() { Close(); }

// Can be called on an open window, which is closed first. Each failure after video has started
// goes through Close, so an error leaves nothing half open.
std::string Window::Open(const WindowOptions& options) {
    Close();
    quit_ = false;
    // If video is already running, someone else started it: ownsVideo_ stays false and Close
    // leaves the subsystem alone.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Has to come before the init call, which is when SDL reads the driver hint.
        SkipUnreachableWayland();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // Copied at once, because the second attempt below overwrites SDL's error text.
            std::string first = SDL_GetError();
            if (!options.hidden) return "cannot start video: " + first;
            // No display: offscreen rendering still works through EGL.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "cannot start video: " + first + "; " + SDL_GetError();
        }
        ownsVideo_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A visible window on a driver that shows nothing would look like success, so it is refused
    // unless SDL_VIDEODRIVER itself names such a driver.
    if (!options.hidden && HeadlessDriver(driver) && !(asked && HeadlessDriver(asked))) {
        Close();
        return std::string("no display to open a window on (video driver ") + (driver ? driver : "none") + ")";
    }
    es_ = WantsES(options.api);
    // The GL attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // No multisampling on the window's own surface: the renderer draws the 3D view
    // multisampled into a target of its own and copies finished frames here, so a
    // frame that changes only the UI, or nothing, costs no multisampled work.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // The message is built before Close, whose SDL calls may change the error text.
        std::string err = std::string("cannot create a window: ") + SDL_GetError();
        Close();
        return err;
    }
    if (std::string err = CreateContext(); !err.empty()) {
        Close();
        return err;
    }
    // The interval belongs to the current context, so this follows CreateContext. A refusal is
    // logged and not fatal, and it is ignored when vsync was not wanted.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info("vsync unavailable: ", SDL_GetError());
    Log::Info("window open: driver ", VideoDriver(), ", GL ", GLRendererName());
    return {};
}

// Shared by Open and RecreateContext; needs window_ and es_ to be set. If the version check fails,
// context_ stays set, and Close or the next RecreateContext deletes it.
std::string Window::CreateContext() {
    const char* wanted = es_ ? "OpenGL ES 3.0" : "OpenGL 3.3";
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return std::string("cannot create an ") + wanted + " context: " + SDL_GetError();
    // The driver has been loaded by this point, so the module walk can find it.
    KeepGLDriverLoaded();
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    const gl::ContextVersion v = gl::CurrentVersion();
    // A driver may hand out a context other than the one requested, so the actual one is checked.
    // The query reads the current context, hence the MakeCurrent before it.
    if (v.es != es_ || !gl::Supported(v)) return std::string(wanted) + " is not available";
    parts_ = FindPartShowingFor(window_);
    return {};
}

void Window::ShowPart(const glm::ivec4& box) {
    // box is x, y, width, height; an empty box, or a window that cannot show parts, makes this a
    // no-op.
    if (parts_.show && box.z > 0 && box.w > 0) parts_.show(parts_.display, parts_.drawable, box.x, box.y, box.z, box.w);
}

// Keeps the window, its size and the ES choice. parts_ is cleared before the new context is made,
// so a failure cannot leave it tied to the old one.
std::string Window::RecreateContext() {
    if (!window_) return "no window";
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    parts_ = {};
    return CreateContext();
}

// The order matters: the context goes before its window, and the window before the video
// subsystem. Each handle is cleared once released, so repeated calls are harmless, and both Open
// and the destructor rely on that.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    parts_ = {};
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

std::span<const InputEvent> Window::PollEvents() {
    events_.clear();
    // With no window the SDL queue is left undrained.
    if (!window_) return {};
    glm::ivec2 drawable = DrawableSize(), size = WindowSize();
    // A zero window size, as when closed or collapsed, falls back to a scale of 1 to avoid
    // dividing by zero.
    glm::vec2 scale(size.x > 0 ? float(drawable.x) / float(size.x) : 1.f,
                    size.y > 0 ? float(drawable.y) / float(size.y) : 1.f);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Translate drops these events, so they are noted here for TakeExposed to hand over later.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_RESTORED))
            exposed_ = true;
        // Refreshed in mid-queue, before Translate runs, so the Resize event carries the new size
        // and pointer events queued after it use the new scale.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            drawable = DrawableSize();
            size = WindowSize();
            scale = {size.x > 0 ? float(drawable.x) / float(size.x) : 1.f,
                     size.y > 0 ? float(drawable.y) / float(size.y) : 1.f};
        }
        InputEvent ev;
        if (!Translate(e, scale, drawable, ev)) continue;
        // Stays set until the next Open.
        if (ev.type == InputEventType::Quit || ev.type == InputEventType::Terminating) quit_ = true;
        events_.push_back(ev);
    }
    // Runs after the queue is drained, so quit_ is already up to date when the listener is called.
    // The listener must not call PollEvents, which would clear the vector being walked.
    if (listener_)
        for (const auto& ev : events_) listener_(ev);
    return events_;
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Real pixels, against the window units of WindowSize; both return zero when no window is open.
glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s(0);
    if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

float Window::DisplayDpi() const {
    float dpi = 0;
    if (!window_) return 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // The value read is SDL's diagonal density for the display the window is on.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0;
    return dpi > 0 ? dpi : 0;
}

namespace {
// Written by the activity's thread, read by the main loop.
std::atomic<int> g_insets[4] = {0, 0, 0, 0};
} // namespace

void Window::SetSystemInsets(int left, int top, int right, int bottom) {
    const int v[4] = {left, top, right, bottom};
    // Negative insets are stored as 0. Relaxed order is enough, as no other data is published
    // through these values.
    for (int i = 0; i < 4; ++i) g_insets[i].store(v[i] > 0 ? v[i] : 0, std::memory_order_relaxed);
}

glm::ivec4 Window::SystemInsets() {
    return {g_insets[0].load(std::memory_order_relaxed), g_insets[1].load(std::memory_order_relaxed),
            g_insets[2].load(std::memory_order_relaxed), g_insets[3].load(std::memory_order_relaxed)};
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 s(0);
    if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

std::string Window::VideoDriver() const {
    // The driver is asked for only while video runs; otherwise the result is an empty string.
    const char* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

std::string Window::GLRendererName() const {
    if (!context_) return "";
    // Queries the current context, so this window's context has to be current; a null answer is
    // shown as "?".
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

} // namespace engine

#ifdef __ANDROID__
#include <jni.h>
// The activity reports the display cutout insets whenever they change.
extern "C" JNIEXPORT void JNICALL Java_com_gearrunner_game_GameActivity_nativeSetSafeInsets(JNIEnv*, jclass, jint left,
                                                                                          jint top, jint right,
                                                                                          jint bottom) {
    engine::Window::SetSystemInsets(left, top, right, bottom);
}
#endif
