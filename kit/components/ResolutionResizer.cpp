/*
 * Picks a render size with one side fixed and the other scaled by the screen's own ratio. With a
 * reference width of 800, a 1080 by 1920 screen becomes 800 by 1422, since int() drops the
 * fraction.
 */
#include "kit/components/ResolutionResizer.h"

#include "engine/core/Log.h"
#include "engine/input/Screen.h"

namespace Trellan {
namespace {
// A screen that reports no size yet has no aspect to keep.
bool HasSize(const engine::Screen& s) {
    if (s.Width() > 0 && s.Height() > 0) return true;
    engine::Log::Warning(ResolutionResizer::LOG_AREA, ": no screen size to scale from");
    return false;
}
} // namespace

void ResolutionResizer::ResizeForWidth(engine::Screen& s, float reference) {
    if (!HasSize(s)) return;
    s.SetResolution(int(reference), int(reference / float(s.Width()) * float(s.Height())));
}

void ResolutionResizer::ResizeForHeight(engine::Screen& s, float reference) {
    if (!HasSize(s)) return;
    s.SetResolution(int(reference / float(s.Height()) * float(s.Width())), int(reference));
}

void ResolutionResizer::Apply(engine::Screen& screen) {
    if (SHOULD_USE_WIDTH)
        ResizeForWidth(screen, REFERENCE_WIDTH);
    else
        ResizeForHeight(screen, REFERENCE_HEIGHT);
    // Recorded even when the resize was skipped for want of a screen size.
    targetFrameRate_ = TARGET_FRAME_RATE;
}

} // namespace Trellan
