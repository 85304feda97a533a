/*
 * Turns the pointer events of a frame into handler calls on UI objects. Process brings layouts up
 * to date, delivers the wheel, then runs each event through a small state machine kept per
 * pointer: Press picks the receivers, Move may turn the press into a drag, and Release or Cancel
 * ends it. Receivers are chosen once at the press and held as Refs, so later events go to them
 * wherever the pointer is. Handlers share one mutable PointerEventData for the whole press.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/HookOrder.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

EventSystem::EventSystem(Runtime& rt) : rt_(rt) {
    rt_.Service<Input>(); // its hook must exist to run before ours
    // A reference from StateFor lasts only until the vector reallocates; this much room lets the
    // expected pointers be added without that.
    pointers_.reserve(Input::kMouseButtons + Input::kMaxTouches);
    hook_ = rt_.AddHook(Phase::Input, [this] { Process(); }, hook_order::kEventSystem);
}

// The hook captures this, so it must not outlive the service.
EventSystem::~EventSystem() { rt_.RemoveHook(hook_); }

GameObject* EventSystem::RaycastUI(Vector2 p) { return rt_.Service<UISystem>().Raycast(p); }

bool EventSystem::IsPointerOverUI(int pointerId) {
    return RaycastUI(rt_.Service<Input>().PointerPosition(pointerId)) != nullptr;
}

bool EventSystem::IsPressTakenByUI(int pointerId) const {
    // Both flags are needed: taken stays set after a release, and pressed tells whether the press
    // is still going on.
    for (const PointerState& s : pointers_)
        if (s.pointer == pointerId) return s.pressed && s.taken;
    return false;
}

EventSystem::PointerState& EventSystem::StateFor(int pointer) {
    for (PointerState& s : pointers_)
        if (s.pointer == pointer) return s;
    pointers_.emplace_back();
    pointers_.back().pointer = pointer;
    return pointers_.back();
}

void EventSystem::Process() {
    if (!enabled) return;
    Input& input = rt_.Service<Input>();
    auto events = input.MutableEvents();
    bool any = false;
    for (const PointerEvent& e : events) any = any || e.pointer >= 0;
    Vector2 wheel = input.mouseScrollDelta();
    if (!any && wheel == Vector2(0)) return;
    // Hit tests read the rects, so layouts are rebuilt before the first raycast. Frames without
    // pointer events or wheel movement return earlier and skip this cost.
    rt_.Service<UISystem>().RebuildLayouts();
    if (wheel != Vector2(0)) {
        PointerEventData d;
        d.pointerId = -1;
        d.position = input.mousePosition();
        d.scrollDelta = wheel;
        d.hitObject = RaycastUI(d.position);
        ExecuteOn<IScrollHandler>(FindHandler<IScrollHandler>(d.hitObject),
                                  [&](IScrollHandler& h) { h.OnScroll(d); });
    }
    for (size_t i = 0; i < events.size(); ++i) {
        // Copied, so the event stays as it was read while handlers run.
        const PointerEvent e = events[i];
        if (e.pointer < 0) continue;
        PointerState& s = StateFor(e.pointer);
        switch (e.phase) {
        case PointerPhase::Down:
            if (s.pressed) Cancel(s); // its release never came through
            // An overlay in front of the UI (the debug panel) took this press already.
            if (e.takenByUI) continue;
            Press(s, e);
            break;
        case PointerPhase::Move:
            if (s.pressed) Move(s, e.position);
            break;
        case PointerPhase::Up:
            if (s.pressed && e.canceled) Cancel(s);
            else if (s.pressed) Release(s, e.position);
            break;
        }
        // Release leaves taken set, which lets the Up event that ends a press be marked as well.
        if (s.taken) input.MarkTakenByUI(i);
    }
}

void EventSystem::Press(PointerState& s, const PointerEvent& e) {
    const Vector2 pos = e.position;
    PointerEventData& d = s.data;
    d = PointerEventData{};
    d.pointerId = s.pointer;
    d.touch = e.touch;
    d.primary = e.primary;
    d.button = e.touch ? 0 : s.pointer;
    d.position = d.pressPosition = pos;
    d.eligibleForClick = true;
    s.pressed = true;
    s.lastPosition = pos;

    GameObject* hit = RaycastUI(pos);
    s.taken = hit != nullptr;
    d.hitObject = hit;
    // The press goes to the nearest down handler, and to the nearest click handler only if there
    // is none. A child with just a down handler therefore keeps the press from a clickable parent,
    // and Release then sends no click.
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press) {
        // Set before the call so the handler already sees itself as the receiver.
        d.pointerPress = press;
        ExecuteOn<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else {
        press = FindHandler<IPointerClickHandler>(hit);
    }
    s.press = press;
    d.pointerPress = press;
    GameObject* drag = FindHandler<IDragHandler>(hit);
    s.drag = drag;
    d.pointerDrag = drag;
    s.useDragThreshold = true;
    // One live drag handler that refuses the threshold turns it off for the whole object.
    ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) {
        if (!h.UsesDragThreshold()) s.useDragThreshold = false;
    });
}

PointerEventData& EventSystem::MoveTo(PointerState& s, Vector2 pos) {
    PointerEventData& d = s.data;
    // Must come before lastPosition is overwritten, or the delta would be zero.
    d.delta = pos - s.lastPosition;
    d.position = pos;
    s.lastPosition = pos;
    return d;
}

void EventSystem::Move(PointerState& s, Vector2 pos) {
    PointerEventData& d = MoveTo(s, pos);
    GameObject* drag = s.drag.Get();
    // Refreshed from the Refs, since the raw pointers in the data would not notice that an object
    // has gone.
    d.pointerDrag = drag;
    d.pointerPress = s.press.Get();
    // The distance counts from the press, not from the last event: with a threshold of 10, a press
    // at (100, 100) starts dragging at (106, 108). That same move sends both OnBeginDrag and
    // OnDrag.
    if (drag && !d.dragging &&
        (!s.useDragThreshold || glm::length(pos - d.pressPosition) >= pixelDragThreshold)) {
        d.dragging = true;
        ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Someone else took the gesture over: the pressed element lets go without a click.
        GameObject* press = s.press.Get();
        // When the pressed object is also the dragged one it keeps its press, so a release over it
        // can still click.
        if (press && press != drag) {
            ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            // With the press forgotten, Release will not send a second OnPointerUp.
            s.press = nullptr;
            d.pointerPress = nullptr;
        }
    }
    if (d.dragging && drag) ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Cancel(PointerState& s) {
    PointerEventData& d = s.data;
    d.eligibleForClick = false;
    // Releasing at the last known position gives a zero delta; up and end-drag calls still go out,
    // so handlers can finish what they began.
    Release(s, s.lastPosition);
}

void EventSystem::Release(PointerState& s, Vector2 pos) {
    PointerEventData& d = MoveTo(s, pos);
    GameObject* press = s.press.Get();
    d.pointerPress = press;
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* hit = RaycastUI(pos);
    d.hitObject = hit;
    // Checked after OnPointerUp, so a handler can still clear eligibleForClick there. The release
    // may land on another child, as long as its nearest click handler is the pressed object.
    if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
        ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        ExecuteOn<IEndDragHandler>(s.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    s.pressed = false;
    d.dragging = false;
    s.press = nullptr;
    s.drag = nullptr;
}

} // namespace engine::ui
