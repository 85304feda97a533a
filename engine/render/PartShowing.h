#pragma once
// How a window shows a part of its back buffer without a swap, where the window
// system can. Apart from Window.cpp so the X11 headers' macros stay out of it.
struct SDL_Window;

namespace engine {

struct PartShowing {
    void* display = nullptr;
    unsigned long drawable = 0;
    void (*show)(void* display, unsigned long drawable, int x, int y, int w, int h) = nullptr;
};

// Needs the window's GL context current; `show` stays null where parts cannot be shown.
PartShowing FindPartShowingFor(SDL_Window* window);

} // namespace engine
