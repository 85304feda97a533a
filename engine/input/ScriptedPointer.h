#pragma once
// A scripted finger or mouse for headless runs: each action queues its events on the
// runtime's Input and steps one frame, so the events go through the Input phase and
// the UI's event system exactly as the window's would.
#include <initializer_list>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class ScriptedPointer {
public:
    // pointer: a mouse button (0..2) or kTouchPointerBase + finger.
    explicit ScriptedPointer(Runtime& rt, int pointer = 0, float frameSeconds = 1.f / 60.f)
        : rt_(rt), pointer_(pointer), dt_(frameSeconds) {}

    void Press(Vector2 at);
    void MoveTo(Vector2 to);
    void Release();
    // Press, one frame held, release.
    void Tap(Vector2 at);
    // Presses at the path's first point, moves along it over `frames` frames (one move
    // per frame, evenly by distance), then releases at its last point.
    void DragAlong(std::span<const Vector2> path, int frames);
    void DragAlong(std::initializer_list<Vector2> path, int frames) {
        DragAlong(std::span<const Vector2>(path.begin(), path.size()), frames);
    }
    void Drag(Vector2 from, Vector2 to, int frames) { DragAlong({from, to}, frames); }
    // Frames with no new event.
    void Hold(int frames = 1);

    int pointer() const { return pointer_; }
    Vector2 position() const { return position_; }
    bool pressed() const { return pressed_; }

private:
    void Push(int phase, Vector2 at);

    Runtime& rt_;
    int pointer_;
    float dt_;
    Vector2 position_{0};
    bool pressed_ = false;
};

} // namespace engine
