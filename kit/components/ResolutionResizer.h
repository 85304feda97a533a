#pragma once
// Scales the render resolution to a reference width (or height) keeping the
// screen's aspect, and asks for the game's frame rate. Nothing calls it yet.
namespace engine {
class Screen;
}

namespace Trellan {

class ResolutionResizer {
public:
    static constexpr const char* LOG_AREA = "ResolutionResizer";
    static constexpr bool SHOULD_USE_WIDTH = true;
    static constexpr float REFERENCE_HEIGHT = 800.0f;
    static constexpr float REFERENCE_WIDTH = 800.0f;
    static constexpr int TARGET_FRAME_RATE = 60;

    static void Apply(engine::Screen& screen);
    static void ResizeForWidth(engine::Screen& screen, float reference);
    static void ResizeForHeight(engine::Screen& screen, float reference);
    // The frame rate last asked for by Apply (0 before); the app loop reads it.
    static int targetFrameRate() { return targetFrameRate_; }

private:
    static inline int targetFrameRate_ = 0;
};

} // namespace Trellan
