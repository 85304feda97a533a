/*
 * Finds a way to copy part of the back buffer to an X11 window through GLX. Early returns, and the
 * stub for other platforms, give a default PartShowing with a null show.
 */
#include "engine/render/PartShowing.h"

#if GR_GL_EPOXY && defined(__linux__) && !defined(__ANDROID__) && __has_include(<X11/Xlib.h>)
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/glx.h>

namespace engine {

PartShowing FindPartShowingFor(SDL_Window* window) {
    PartShowing p;
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
    Display* display = info.info.x11.display;
    // SDL may have made an EGL context on X11: then GLX has none current.
    if (!display || !glXGetCurrentContext() || glXGetCurrentDrawable() != info.info.x11.window) return p;
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) return p;
    p.display = display;
    p.drawable = info.info.x11.window;
    // Captures nothing, so it converts to a plain function pointer.
    p.show = [](void* d, unsigned long drawable, int x, int y, int w, int h) {
        glXCopySubBufferMESA(static_cast<Display*>(d), GLXDrawable(drawable), x, y, w, h);
    };
    return p;
}

} // namespace engine

#else

namespace engine {
PartShowing FindPartShowingFor(SDL_Window*) { return {}; }
} // namespace engine

#endif
