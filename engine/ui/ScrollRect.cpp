/*
 * Moves a content rect under a viewport by drag, wheel, glide or direct call. Each route works out
 * an anchoredPosition and hands it to SetContentPosition, which applies it, corrects it by
 * ClampOffset and raises the change event. Edges are compared in world units, and the differences
 * are divided by ParentScale before they reach anchoredPosition. During a drag LateUpdate measures
 * velocity_ from how far the content really moved; after the release it spends that velocity on
 * the glide.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/ui/Layout.h"

namespace engine::ui {

RectTransform* ScrollRect::View() {
    RectTransform* v = viewport.Get();
    return v ? v : rectTransform();
}

// Dereferences content without a check, so callers test it first.
Vector2 ScrollRect::ParentScale() {
    return SafeScale(content->ParentFrame().scale);
}

Vector2 ScrollRect::ClampOffset(const Rect& ct, const Rect& vp) const {
    Vector2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        float min = ct.min()[a], max = ct.max()[a];
        float size = max - min, view = vp.size()[a];
        // Content smaller than the view is treated as view-sized around its pivot.
        if (size < view) {
            // Padding by the pivot's share leaves the pivot point where it is. With view 0..100
            // and content 30..90 at pivot 0, the range becomes 30..130, the offset is -30 and the
            // content comes to rest on the low edge.
            float d = view - size;
            float pivot = content ? content->pivot()[a] : 0.5f;
            min -= d * pivot;
            max += d * (1 - pivot);
        }
        if (min > vp.min()[a]) offset[a] = vp.min()[a] - min;
        else if (max < vp.max()[a]) offset[a] = vp.max()[a] - max;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 pos) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return;
    Vector2 before = c->anchoredPosition();
    c->SetAnchoredPosition(pos);
    Vector2 off = ClampOffset(c->worldRect(), v->worldRect());
    if (off != Vector2(0)) c->SetAnchoredPosition(c->anchoredPosition() + off / ParentScale());
    // Compared with the position before the move, so a push against an edge that is clamped
    // straight back raises nothing.
    if (c->anchoredPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return Vector2(0);
    Rect ct = c->worldRect(), vp = v->worldRect();
    Vector2 n(0);
    for (int a = 0; a < 2; ++a) {
        float range = ct.size()[a] - vp.size()[a];
        // Content -50..250 over view 0..100 has a range of 200 and gives 50 / 200 = 0.25. The
        // threshold avoids dividing by a range near zero.
        if (range > 0.001f) n[a] = (vp.min()[a] - ct.min()[a]) / range;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return;
    Rect ct = c->worldRect(), vp = v->worldRect();
    Vector2 scale = ParentScale();
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float range = ct.size()[a] - vp.size()[a];
        if (range <= 0) continue;
        float wantMin = vp.min()[a] - std::clamp(p[a], 0.f, 1.f) * range;
        pos[a] += (wantMin - ct.min()[a]) / scale[a];
    }
    StopMovement();
    SetContentPosition(pos);
}

Vector2 ScrollRect::ContentPositionToShow(RectTransform& child) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return Vector2(0);
    // Brings the layout up to date before the rects below are read.
    LayoutRebuilder::ForceRebuild(*c);
    Rect ct = c->worldRect(), vp = v->worldRect(), ch = child.worldRect();
    Vector2 shift(0);
    // Along x the left edge wins when the child is wider than the view; along y the top.
    if (horizontal) {
        // With view 0..100, a child at 120..150 shifts by -50. A child at 120..260 first gets
        // -160, which would put its left edge at -40, so the next line settles on -120.
        if (ch.xMax() > vp.xMax()) shift.x = vp.xMax() - ch.xMax();
        if (ch.xMin() + shift.x < vp.xMin()) shift.x = vp.xMin() - ch.xMin();
    }
    if (vertical) {
        if (ch.yMin() < vp.yMin()) shift.y = vp.yMin() - ch.yMin();
        if (ch.yMax() + shift.y > vp.yMax()) shift.y = vp.yMax() - ch.yMax();
    }
    Rect moved(ct.x + shift.x, ct.y + shift.y, ct.width, ct.height);
    // The content has not moved yet, so the clamp is applied to the rect it would have.
    shift += ClampOffset(moved, vp);
    return c->anchoredPosition() + shift / ParentScale();
}

void ScrollRect::ScrollTo(RectTransform& child) {
    Vector2 pos = ContentPositionToShow(child);
    StopMovement();
    SetContentPosition(pos);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !content) return;
    dragging_ = true;
    // From the press, so the content stays under the finger once the threshold is passed.
    pointerStart_ = e.pressPosition;
    contentStart_ = content->anchoredPosition();
    prevPosition_ = contentStart_;
    velocity_ = Vector2(0);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Worked out from the start of the drag, not from the last event, so clamped movement does not
    // add up: a pointer 30 pixels past the limit must come back 30 before the content follows.
    Vector2 pos = contentStart_ + (e.position - pointerStart_) / ParentScale();
    if (!horizontal) pos.x = content->anchoredPosition().x;
    if (!vertical) pos.y = content->anchoredPosition().y;
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == 0) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content || dragging_) return;
    // Wheel up shows what is above: the content moves down.
    Vector2 delta(e.scrollDelta.x, -e.scrollDelta.y);
    if (vertical && !horizontal) {
        // With one scrolling axis the stronger wheel direction drives it, so a sideways wheel also
        // scrolls a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    StopMovement();
    SetContentPosition(content->anchoredPosition() + delta * scrollSensitivity);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    float dt = runtime().time().unscaledDeltaTime;
    if (!c || dt <= 0) return;
    if (dragging_) {
        Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
        // Smooths the speed by frame time: at dt 0.02 a fifth of the difference is taken, from 0.1
        // up all of it. Holding the pointer still before release therefore lets the speed die
        // away.
        velocity_ += (now - velocity_) * std::min(dt * 10.f, 1.f);
        prevPosition_ = c->anchoredPosition();
        return;
    }
    if (!inertia || velocity_ == Vector2(0)) {
        velocity_ = Vector2(0);
        return;
    }
    // The power makes the decay independent of frame rate: two frames of 0.01 s slow the glide as
    // much as one of 0.02 s.
    velocity_ *= std::pow(decelerationRate, dt);
    // Exponential decay only approaches zero, so a slow glide is ended here.
    if (glm::length(velocity_) < 1.f) velocity_ = Vector2(0);
    Vector2 want = c->anchoredPosition() + velocity_ * dt;
    SetContentPosition(want);
    // Stop on an axis the clamp held back.
    for (int a = 0; a < 2; ++a)
        if (std::abs(c->anchoredPosition()[a] - want[a]) > 0.001f) velocity_[a] = 0;
}

} // namespace engine::ui
