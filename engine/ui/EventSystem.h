#pragma once
// Routes pointer input to the UI. Right after the Input service has taken in this
// frame's events, each press is hit-tested against the UI (topmost canvas first,
// later siblings first); the element hit, or its nearest ancestor with a handler,
// receives down, up, click and drag events. A press that lands on any raycast
// target belongs to the UI until released: its events are marked taken in Input so
// game input can skip them.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    int button = 0; // 0 left (and every touch), 1 right, 2 middle
    bool touch = false;
    bool primary = false; // a mouse button, or the first finger down (the one that drives button 0)
    Vector2 position{0};
    Vector2 delta{0};          // since the previous event of this pointer
    Vector2 pressPosition{0};
    Vector2 scrollDelta{0};
    bool dragging = false;
    bool eligibleForClick = false;
    GameObject* pointerPress = nullptr;   // receiver of down/up, valid during the call
    GameObject* pointerDrag = nullptr;
    GameObject* hitObject = nullptr;      // what the press (or release) hit
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A release over the same element that took the press, with no drag taken over by another.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
    // False: dragging starts with the first move instead of after the threshold.
    virtual bool UsesDragThreshold() const { return true; }
};
// Mouse wheel over the element; e.scrollDelta in wheel steps, up and right positive.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Calls fn(handler) on every live component of the object implementing I.
template <class I, class Fn>
bool ExecuteOn(GameObject* go, Fn&& fn) {
    if (!go || !go->Alive()) return false;
    bool any = false;
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<I*>(c)) {
                fn(*h);
                any = true;
            }
    }
    return any;
}

// The object itself or its nearest ancestor with a live component implementing I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return &t->gameObject();
    return nullptr;
}

class EventSystem final : public RuntimeService {
public:
    explicit EventSystem(Runtime& rt);
    ~EventSystem() override;

    bool enabled = true;
    // Pixels a pointer moves from its press before a drag starts.
    float pixelDragThreshold = 10;

    // True when the pointer's current position is over a UI raycast target; -1 asks
    // about the mouse position.
    bool IsPointerOverUI(int pointerId = -1);
    // True while the pointer's current press belongs to the UI.
    bool IsPressTakenByUI(int pointerId) const;
    // The topmost UI raycast target at a screen point, or null.
    GameObject* RaycastUI(Vector2 screenPoint);

    // Handles this frame's events now (the Input-phase hook calls it).
    void Process();

private:
    struct PointerState {
        int pointer = 0;
        bool pressed = false;
        bool taken = false;
        bool useDragThreshold = true;
        Ref<GameObject> press, drag;
        Vector2 lastPosition{0};
        PointerEventData data;
    };
    PointerState& StateFor(int pointer);
    void Press(PointerState& s, const PointerEvent& e);
    PointerEventData& MoveTo(PointerState& s, Vector2 position);
    void Move(PointerState& s, Vector2 position);
    void Release(PointerState& s, Vector2 position);
    // Ends a press without a click.
    void Cancel(PointerState& s);

    Runtime& rt_;
    int hook_ = 0;
    std::vector<PointerState> pointers_;
};

} // namespace engine::ui
