/*
 * Collects raw input between frames and turns it into state that holds for one frame. The Push
 * methods only queue, apart from a resize, which reaches Screen at once. ProcessQueue clears the
 * last frame's edges, replays pointers through Apply, then keys, then a focus loss, and last
 * builds the touch list from the slots. Mouse buttons and fingers share one slot array, and the
 * primary finger is mirrored into slot 0.
 */
#include "engine/input/Input.h"

#include "engine/core/HookOrder.h"
#include "engine/input/Screen.h"

namespace engine {

Input::Input(Runtime& rt) : rt_(rt) {
    pendingPointers_.reserve(64);
    events_.reserve(64);
    hook_ = rt_.AddHook(Phase::Input, [this] { ProcessQueue(); }, hook_order::kInputQueue);
}

Input::~Input() { rt_.RemoveHook(hook_); }

void Input::Push(const InputEvent& e) {
    // Uses the height at the time of the push: on a screen 1080 high, a window y of 100 becomes
    // 980.
    auto flipped = [&] { return Vector2(e.x, float(rt_.Service<Screen>().Height()) - e.y); };
    switch (e.type) {
    case InputEventType::PointerDown: PushPointer(PointerPhase::Down, e.pointer, flipped()); break;
    case InputEventType::PointerMove: PushPointer(PointerPhase::Move, e.pointer, flipped()); break;
    case InputEventType::PointerUp: PushPointer(PointerPhase::Up, e.pointer, flipped()); break;
    case InputEventType::Scroll: PushScroll({e.scrollX, e.scrollY}); break;
    case InputEventType::KeyDown:
        if (!e.repeat) PushKey(e.key, true);
        break;
    case InputEventType::KeyUp: PushKey(e.key, false); break;
    // Applied at once so the pointer events after it flip against the new height.
    case InputEventType::Resize: rt_.Service<Screen>().SetResolution(e.width, e.height); break;
    // Releases can be lost while unfocused; let go of everything rather than stick.
    case InputEventType::FocusLost: pendingFocusLost_ = true; break;
    case InputEventType::FocusGained:
    case InputEventType::Quit:
    case InputEventType::EnterBackground:
    case InputEventType::EnterForeground:
    case InputEventType::LowMemory:
    case InputEventType::Terminating:
    case InputEventType::RenderDeviceReset: break;
    }
}

void Input::PushPointer(PointerPhase phase, int pointer, Vector2 position) {
    pendingPointers_.push_back({phase, pointer, position});
}

void Input::PushKey(KeyCode key, bool down) {
    // ProcessQueue indexes keys_ with the queued key unchecked, so out-of-range keys must stop
    // here.
    if (key == KeyCode::Unknown || key >= KeyCode::Count) return;
    pendingKeys_.push_back({key, down});
}

// Slots 0 to 2 are the mouse buttons and 3 to 12 the fingers, so finger 2 lives in slot 5. Any
// other id gives null.
Input::PointerSlot* Input::SlotOf(int pointer) {
    if (pointer >= 0 && pointer < kMouseButtons) return &slots_[size_t(pointer)];
    int finger = pointer - kTouchPointerBase;
    if (finger >= 0 && finger < kMaxTouches) return &slots_[size_t(kMouseButtons + finger)];
    return nullptr;
}

// An out-of-range button reads none_, which is never written, so its queries answer false.
const Input::PointerSlot& Input::Slot(int button) const {
    return button >= 0 && button < kMouseButtons ? slots_[size_t(button)] : none_;
}

const Input::KeyState& Input::Key(KeyCode k) const {
    return k < KeyCode::Count ? keys_[size_t(k)] : noKey_;
}

Vector2 Input::PointerPosition(int pointer) const {
    if (pointer < 0) return mousePosition_;
    const PointerSlot* s = SlotOf(pointer);
    return s ? s->position : Vector2(0);
}

void Input::MarkTakenByUI(size_t eventIndex) {
    if (eventIndex >= events_.size()) return;
    PointerEvent& e = events_[eventIndex];
    e.takenByUI = true;
    // The slot's flag outlasts the frame: it keeps the GetGame... queries false for this press
    // until the next Down clears it.
    if (PointerSlot* s = SlotOf(e.pointer)) s->takenByUI = true;
    if (e.touch && e.primary) slots_[0].takenByUI = true;
}

void Input::ProcessQueue() {
    for (PointerSlot& s : slots_) {
        // down and up last one frame, while held carries over. framePosition becomes the base for
        // this frame's touch deltas.
        s.down = s.up = false;
        s.framePosition = s.position;
    }
    for (KeyState& k : keys_) k.down = k.up = false;
    anyKeyDown_ = false;
    scroll_ = pendingScroll_;
    pendingScroll_ = Vector2(0);

    events_.clear();
    for (const PendingPointer& p : pendingPointers_) {
        PointerEvent e;
        e.phase = p.phase;
        e.pointer = p.pointer;
        e.position = p.position;
        Apply(e);
    }
    pendingPointers_.clear();

    for (const PendingKey& p : pendingKeys_) {
        KeyState& k = keys_[size_t(p.key)];
        // Only a change of held makes an edge. A press and release queued in the same frame leave
        // down and up both true and held false.
        if (p.down && !k.held) {
            k.held = k.down = true;
            anyKeyDown_ = true;
        } else if (!p.down && k.held) {
            k.held = false;
            k.up = true;
        }
    }
    pendingKeys_.clear();

    // Comes after the queues, so presses queued for this frame are let go as well.
    if (pendingFocusLost_) {
        pendingFocusLost_ = false;
        ReleaseEverything();
    }

    touchCount_ = 0;
    for (int f = 0; f < kMaxTouches; ++f) {
        const PointerSlot& s = slots_[size_t(kMouseButtons + f)];
        // A lifted finger stays listed for the frame of its release, then drops out.
        if (!s.held && !s.up) continue;
        Touch& t = touches_[size_t(touchCount_++)];
        t.fingerId = f;
        t.position = s.position;
        t.deltaPosition = s.position - s.framePosition;
        t.phase = s.down ? TouchPhase::Began
                 : s.up  ? TouchPhase::Ended
                 : t.deltaPosition != Vector2(0) ? TouchPhase::Moved
                                                 : TouchPhase::Stationary;
    }
}

// Updates the state for one event and records it; events that make no sense
// (a release of a pointer not held, an unknown id) are dropped.
void Input::Apply(PointerEvent& e) {
    if (e.pointer < 0) {
        mousePosition_ = e.position;
        if (e.phase == PointerPhase::Move) events_.push_back(e);
        return;
    }
    PointerSlot* s = SlotOf(e.pointer);
    if (!s) return;
    e.touch = e.pointer >= kTouchPointerBase;
    int finger = e.touch ? e.pointer - kTouchPointerBase : -1;
    // A finger becomes primary only when none is. If finger 0 lifts while finger 1 is down, finger
    // 1 stays secondary and the next finger to land takes over.
    if (e.touch && e.phase == PointerPhase::Down && primaryFinger_ < 0) primaryFinger_ = finger;
    e.primary = !e.touch || finger == primaryFinger_;

    auto update = [&](PointerSlot& slot) {
        switch (e.phase) {
        case PointerPhase::Down:
            slot.held = slot.down = true;
            slot.takenByUI = false;
            // Measures the delta from where the finger landed, not from where its previous touch
            // ended.
            slot.framePosition = e.position;
            break;
        case PointerPhase::Move: break;
        case PointerPhase::Up:
            slot.held = false;
            slot.up = true;
            break;
        }
        slot.position = e.position;
    };
    // Turning it into a Move avoids a second down edge and keeps the press's takenByUI.
    if (e.phase == PointerPhase::Down && s->held) e.phase = PointerPhase::Move; // a repeated press
    if (e.phase != PointerPhase::Down && !s->held) return;
    update(*s);
    if (e.touch && e.primary) {
        update(slots_[0]);
        // Reset only after the mirroring, so that the release still reaches button 0.
        if (e.phase == PointerPhase::Up) primaryFinger_ = -1;
    }
    if (e.primary) mousePosition_ = e.position;
    events_.push_back(e);
}

// Keys change state directly, but pointers go through Apply, so each release is also recorded as a
// canceled Up event.
void Input::ReleaseEverything() {
    for (KeyState& k : keys_)
        if (k.held) {
            k.held = false;
            k.up = true;
        }
    // Fingers first: the first finger's release also lets go of button 0.
    for (int f = 0; f < kMaxTouches; ++f)
        if (slots_[size_t(kMouseButtons + f)].held) {
            PointerEvent e;
            e.phase = PointerPhase::Up;
            e.canceled = true;
            e.pointer = kTouchPointerBase + f;
            e.position = slots_[size_t(kMouseButtons + f)].position;
            Apply(e);
        }
    for (int b = 0; b < kMouseButtons; ++b)
        if (slots_[size_t(b)].held) {
            PointerEvent e;
            e.phase = PointerPhase::Up;
            e.canceled = true;
            e.pointer = b;
            e.position = slots_[size_t(b)].position;
            Apply(e);
        }
}

} // namespace engine
