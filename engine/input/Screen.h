#pragma once
// The device screen of the current runtime: size in pixels (portrait phone by
// default), the safe area clear of notches and rounded corners, and the density.
// Pixels have the origin at the bottom-left with y growing upwards.
#include "engine/core/Runtime.h"
#include "engine/input/Rect.h"

namespace engine {

class Screen final : public RuntimeService {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 160.f;

    explicit Screen(Runtime&) {}

    // Static view of the running runtime's screen; defaults when no runtime exists.
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Dpi() const { return dpi_; }
    // The whole screen unless a safe area was set.
    Rect SafeArea() const;
    // A set safe area is clipped to the screen; a resize keeps it (clipped again).
    void SetResolution(int width, int height);
    void SetSafeArea(const Rect& area);
    void ClearSafeArea() { hasSafeArea_ = false; }
    void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static Screen* Current();
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = kDefaultDpi;
    Rect safeArea_;
    bool hasSafeArea_ = false;
};

} // namespace engine
