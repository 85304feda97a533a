#pragma once
// A scrolling view: dragging moves the content rect inside the viewport. Clamped
// movement keeps the content covering the viewport (content smaller than the
// viewport stays put at its pivot side); after a release the content glides on
// with decaying speed when inertia is on.
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect final : public UIBehaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType : uint8_t { Unrestricted, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // null: the scroll rect's own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f; // speed kept after one second
    float scrollSensitivity = 40;    // content units per mouse-wheel step
    // Raised with the normalized position whenever the content moves.
    UiEvent<Vector2> onValueChanged;

    // 0 shows the left/bottom end, 1 the right/top end; 0 on an axis that cannot scroll.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

    // The content anchoredPosition that brings the child fully into view with the
    // least movement (within the clamp), on the scrolling axes.
    Vector2 ContentPositionToShow(RectTransform& child);
    void ScrollTo(RectTransform& child);
    void StopMovement() { velocity_ = Vector2(0); }
    Vector2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View();
    // Screen-pixel offset that would bring the content back within the clamp.
    Vector2 ClampOffset(const Rect& contentWorld, const Rect& viewWorld) const;
    // Moves the content to an anchoredPosition, clamped, raising onValueChanged on change.
    void SetContentPosition(Vector2 pos);
    Vector2 ParentScale();

    bool dragging_ = false;
    Vector2 pointerStart_{0};
    Vector2 contentStart_{0};
    Vector2 velocity_{0}; // anchoredPosition units per second
    Vector2 prevPosition_{0};
};

} // namespace engine::ui
