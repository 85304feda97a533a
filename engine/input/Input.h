#pragma once
// Pointer and key input of the current runtime. Events pushed between frames (by the
// window or a scripted source) are queued and become this frame's events at the
// start of the next Step, in the Input phase; the state queries describe that frame.
//
// Positions are screen pixels with the origin at the bottom-left, y up (window events
// arrive top-left and are flipped on the way in). Pointers: mouse buttons 0 (left),
// 1 (right), 2 (middle); touches kTouchPointerBase + finger; -1 a mouse move with no
// button held. The first finger down also drives mouse button 0, as phones expect.
//
// The UI's event system runs right after the queue is processed and marks the events
// of every press it takes; game input reads GameEvents() or the GetGame... queries to
// see only what the UI left alone.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/WindowEvents.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    int pointer = -1;
    Vector2 position{0};
    bool touch = false;
    bool primary = false;    // a mouse button, or the first finger down
    bool takenByUI = false;  // the press this event belongs to landed on the UI
    bool canceled = false;   // an Up made because the window lost focus: no click
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};
    Vector2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input final : public RuntimeService {
public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kMaxTouches = 10;

    explicit Input(Runtime& rt);
    ~Input() override;

    // Feeding; all of it takes effect at the start of the next Step.
    void Push(const InputEvent& windowEvent);
    void PushPointer(PointerPhase phase, int pointer, Vector2 position);
    void PushKey(KeyCode key, bool down);
    void PushScroll(Vector2 steps) { pendingScroll_ += steps; }
    // Turns the queue into this frame's events now (the Input hook calls it).
    void ProcessQueue();

    // This frame's pointer events in arrival order.
    std::span<const PointerEvent> Events() const { return events_; }
    std::span<PointerEvent> MutableEvents() { return events_; }

    // This frame's pointer events the UI did not take.
    class GameEventView {
    public:
        class Iterator {
        public:
            Iterator(const PointerEvent* p, const PointerEvent* end) : p_(p), end_(end) { Skip(); }
            const PointerEvent& operator*() const { return *p_; }
            const PointerEvent* operator->() const { return p_; }
            Iterator& operator++() { ++p_; Skip(); return *this; }
            bool operator!=(const Iterator& o) const { return p_ != o.p_; }
            bool operator==(const Iterator& o) const { return p_ == o.p_; }

        private:
            void Skip() { while (p_ != end_ && p_->takenByUI) ++p_; }
            const PointerEvent* p_;
            const PointerEvent* end_;
        };
        explicit GameEventView(std::span<const PointerEvent> s) : s_(s) {}
        Iterator begin() const { return {s_.data(), s_.data() + s_.size()}; }
        Iterator end() const { return {s_.data() + s_.size(), s_.data() + s_.size()}; }

    private:
        std::span<const PointerEvent> s_;
    };
    GameEventView GameEvents() const { return GameEventView(events_); }

    // Mouse-style state (button 0 also follows the first finger).
    bool GetMouseButton(int button) const { return Slot(button).held; }
    bool GetMouseButtonDown(int button) const { return Slot(button).down; }
    bool GetMouseButtonUp(int button) const { return Slot(button).up; }
    // The same, false while the button's current press belongs to the UI.
    bool GetGameMouseButton(int button) const { return Slot(button).held && !Slot(button).takenByUI; }
    bool GetGameMouseButtonDown(int button) const { return Slot(button).down && !Slot(button).takenByUI; }
    bool GetGameMouseButtonUp(int button) const { return Slot(button).up && !Slot(button).takenByUI; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseScrollDelta() const { return scroll_; }

    // Any pointer id.
    bool IsPointerHeld(int pointer) const { return SlotOf(pointer) && SlotOf(pointer)->held; }
    Vector2 PointerPosition(int pointer) const;
    bool IsTakenByUI(int pointer) const { return SlotOf(pointer) && SlotOf(pointer)->takenByUI; }
    // Marks this frame's event i, and the press it belongs to, as the UI's.
    void MarkTakenByUI(size_t eventIndex);

    // Fingers down this frame or lifted in it, by finger id.
    int touchCount() const { return touchCount_; }
    const Touch& GetTouch(int index) const { return touches_[size_t(index)]; }

    bool GetKey(KeyCode k) const { return Key(k).held; }
    bool GetKeyDown(KeyCode k) const { return Key(k).down; }
    bool GetKeyUp(KeyCode k) const { return Key(k).up; }
    bool anyKeyDown() const { return anyKeyDown_; }

private:
    struct PointerSlot {
        bool held = false, down = false, up = false, takenByUI = false;
        Vector2 position{0};
        Vector2 framePosition{0}; // at the start of the frame, for touch deltas
    };
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct PendingPointer {
        PointerPhase phase;
        int pointer;
        Vector2 position;
    };
    struct PendingKey {
        KeyCode key;
        bool down;
    };

    const PointerSlot& Slot(int button) const;
    PointerSlot* SlotOf(int pointer);
    const PointerSlot* SlotOf(int pointer) const { return const_cast<Input*>(this)->SlotOf(pointer); }
    const KeyState& Key(KeyCode k) const;
    void Apply(PointerEvent& e);
    void ReleaseEverything();

    Runtime& rt_;
    int hook_ = 0;
    std::vector<PendingPointer> pendingPointers_;
    std::vector<PendingKey> pendingKeys_;
    Vector2 pendingScroll_{0};
    bool pendingFocusLost_ = false;

    std::vector<PointerEvent> events_;
    std::array<PointerSlot, kMouseButtons + kMaxTouches> slots_{};
    PointerSlot none_{};
    int primaryFinger_ = -1;
    Vector2 mousePosition_{0};
    Vector2 scroll_{0};
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    std::array<KeyState, size_t(KeyCode::Count)> keys_{};
    KeyState noKey_{};
    bool anyKeyDown_ = false;
};

} // namespace engine
