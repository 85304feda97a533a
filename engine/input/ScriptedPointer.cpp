/*
 * Turns gestures into pointer events, all sent through Push, which records the position, queues
 * one event and steps the runtime once, so each event gets its own frame.
 */
#include "engine/input/ScriptedPointer.h"

#include "engine/input/Input.h"

namespace engine {

void ScriptedPointer::Push(int phase, Vector2 at) {
    position_ = at;
    rt_.Service<Input>().PushPointer(PointerPhase(phase), pointer_, at);
    rt_.Step(dt_);
}

void ScriptedPointer::Press(Vector2 at) {
    pressed_ = true;
    Push(int(PointerPhase::Down), at);
}

void ScriptedPointer::MoveTo(Vector2 to) { Push(int(PointerPhase::Move), to); }

void ScriptedPointer::Release() {
    pressed_ = false;
    Push(int(PointerPhase::Up), position_);
}

void ScriptedPointer::Tap(Vector2 at) {
    Press(at);
    Release();
}

void ScriptedPointer::Hold(int frames) {
    for (int i = 0; i < frames; ++i) rt_.Step(dt_);
}

void ScriptedPointer::DragAlong(std::span<const Vector2> path, int frames) {
    if (path.empty()) return;
    Press(path[0]);
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += glm::length(path[i] - path[i - 1]);
    if (frames < 1) frames = 1;
    for (int f = 1; f <= frames; ++f) {
        // Distance due by this frame: on (0,0), (10,0), (10,30) over 4 frames, frame 2 wants 20 of
        // 40, spends 10 on the first segment and lands at (10,10).
        float want = total * float(f) / float(frames);
        Vector2 at = path.back();
        for (size_t i = 1; i < path.size(); ++i) {
            float seg = glm::length(path[i] - path[i - 1]);
            // Repeated points give a zero-length segment, which must not become the divisor.
            if (want <= seg && seg > 0) {
                at = path[i - 1] + (path[i] - path[i - 1]) * (want / seg);
                break;
            }
            want -= seg;
        }
        // Rounding in the subtractions could otherwise stop just short of the end.
        if (f == frames) at = path.back();
        MoveTo(at);
    }
    Release();
}

} // namespace engine
