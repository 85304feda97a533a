/*
 * Static getters look up the ambient runtime's Screen on each call, falling back to the default
 * constants without one; the setters change a single instance.
 */
#include "engine/input/Screen.h"

namespace engine {

Screen* Screen::Current() {
    Runtime* rt = Runtime::Ambient();
    return rt ? &rt->Service<Screen>() : nullptr;
}

int Screen::width() {
    Screen* s = Current();
    return s ? s->width_ : kDefaultWidth;
}
int Screen::height() {
    Screen* s = Current();
    return s ? s->height_ : kDefaultHeight;
}
float Screen::dpi() {
    Screen* s = Current();
    return s ? s->dpi_ : kDefaultDpi;
}
Rect Screen::safeArea() {
    Screen* s = Current();
    return s ? s->SafeArea() : Rect(0, 0, float(kDefaultWidth), float(kDefaultHeight));
}

Rect Screen::SafeArea() const {
    Rect full(0, 0, float(width_), float(height_));
    // Clipping happens on read and leaves the stored area whole, so enlarging the screen again
    // brings back what a smaller size cut off.
    return hasSafeArea_ ? safeArea_.Intersect(full) : full;
}

void Screen::SetResolution(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Screen::SetSafeArea(const Rect& area) {
    safeArea_ = area;
    hasSafeArea_ = true;
}

} // namespace engine
