#pragma once
// Rectangles of the screen UI. A RectTransform sits on a scene object and places it
// within the rectangle of the nearest ancestor that has one (the canvas at the root):
// anchors are fractions of the parent rectangle, the pivot a fraction of the own one,
// anchoredPosition the pivot's offset from its anchor point and sizeDelta the size
// beyond the anchors' span. Units are canvas units (screen pixels over the canvas
// scale); world rects are screen pixels, origin bottom-left, y up. The object's
// local scale (x, y) scales about the pivot; rotation is not supported.
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/WatchedValue.h"
#include "engine/input/Rect.h"

namespace engine::ui {

class RectTransform;
class Canvas;

// The UI parts a RectTransform keeps direct links to, so walking the UI each frame
// needs no component search.
enum class UiPart : uint8_t { None, Graphic, Group, Layout, Fitter, Element, Mask, Canvas, Count };

// Base of the UI components that link to their object's RectTransform.
class UIBehaviour : public Component {
public:
    ~UIBehaviour() override;
    void Awake() override;
    void OnDestroy() override;
    virtual UiPart part() const { return UiPart::None; }
    // The object's RectTransform (null if it has none).
    RectTransform* rectTransform() const;
    // The linked RectTransform alone, without a search.
    RectTransform* linkedRect() const { return rect_; }
    // A part that layouts read, switched on or off, tells them.
    void OnEnable() override { PartSwitched(); }
    void OnDisable() override { PartSwitched(); }
    // Tells the layouts that read this object's parts that one of them changed.
    void LayoutInputChanged();
    // A setting of a part that layouts read: set like the value, it tells them.
    template <class T>
    using LayoutInput = WatchedValue<T, UIBehaviour, &UIBehaviour::LayoutInputChanged>;

private:
    friend class RectTransform;
    void PartSwitched();
    RectTransform* rect_ = nullptr;
};

// Where a rectangle sits on screen: the pivot's screen point, the scale from canvas
// units to pixels, and the rectangle relative to the pivot in canvas units.
struct RectFrame {
    Vector2 origin{0};
    Vector2 scale{1};
    Rect local;
    Rect World() const;
};

class RectTransform final : public Component, public HierarchyListener {
public:
    // The fields are read freely and set through their setters, which tell the
    // layouts that read them (this rect's own, its parent's group, and below it
    // those whose size follows this one's).
    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { Resize(anchorMin_, v); }
    void SetAnchorMax(Vector2 v) { Resize(anchorMax_, v); }
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v) { Resize(sizeDelta_, v); }
    // One axis (0 x, 1 y) of a field.
    void SetAnchorMin(int axis, float v) { SetAnchorMin(WithAxis(anchorMin_, axis, v)); }
    void SetAnchorMax(int axis, float v) { SetAnchorMax(WithAxis(anchorMax_, axis, v)); }
    void SetPivot(int axis, float v) { SetPivot(WithAxis(pivot_, axis, v)); }
    void SetAnchoredPosition(int axis, float v) { SetAnchoredPosition(WithAxis(anchoredPosition_, axis, v)); }
    void SetSizeDelta(int axis, float v) { SetSizeDelta(WithAxis(sizeDelta_, axis, v)); }

    ~RectTransform() override;
    void Awake() override;
    void OnDestroy() override;

    // Edges relative to the anchors: the lower-left corner minus the lower-left
    // anchor point, the upper-right corner minus the upper-right anchor point.
    Vector2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    Vector2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1) - pivot_); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    // Anchors at the parent's corners, edges at the given insets (left/bottom, right/top).
    void Stretch(Vector2 insetMin = Vector2(0), Vector2 insetMax = Vector2(0));
    // Gives the rect this size on an axis (0 x, 1 y), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rect's size on an axis; without walking up the tree when the anchors meet.
    float SizeOnAxis(int axis) const {
        return anchorMin_[axis] == anchorMax_[axis] ? sizeDelta_[axis] : rect().size()[axis];
    }
    // The own rectangle relative to the pivot, in canvas units.
    Rect rect() const { return frame().local; }
    // Screen pixels.
    Rect worldRect() const { return frame().World(); }
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    // The pivot relative to the parent rect's pivot, in the parent's canvas units.
    Vector2 localPosition() const;
    // Canvas units to screen pixels for this rect (canvas scale times local scales).
    Vector2 worldScale() const { return frame().scale; }
    // Screen points (pixels, y up) and this rect's local points (canvas units from
    // its pivot), e.g. to fly an icon from a world position to a button.
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    Vector2 LocalToScreen(Vector2 localPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return worldRect().Contains(screenPoint); }
    RectFrame frame() const;
    RectFrame ComputeFrame(const RectFrame& parent) const;
    // The frame of the parent rect (the canvas or the screen at the root).
    RectFrame ParentFrame() const;

    // The nearest ancestor (or self) with a RectTransform; null at the root.
    RectTransform* parentRect() const;
    // The root canvas this rect belongs to, if any.
    Canvas* canvas() const;

    template <class T>
    T* part(UiPart p) const { return static_cast<T*>(parts_[size_t(p)]); }

    // What a layout reads here changed: the parts, or a setting of one (`Parts`); the
    // rect's size or anchors, so the rects below that stretch with it too (`Resized`).
    enum class LayoutChange : uint8_t { Parts, Resized };
    void MarkLayouts(LayoutChange what);

    void OnChildrenChanged() override;
    void OnParentChanged() override;
    void OnActiveChanged() override;

private:
    friend class UIBehaviour;
    // The layout pass writes the rects it places and sizes without telling anyone:
    // it reads them back itself.
    friend struct LayoutWriter;
    static Vector2 WithAxis(Vector2 v, int axis, float value) {
        v[axis] = value;
        return v;
    }
    void Resize(Vector2& field, Vector2 v) {
        if (v == field) return;
        field = v;
        MarkLayouts(LayoutChange::Resized);
    }
    void Link(UIBehaviour* b);
    void Unlink(UIBehaviour* b);
    void Release();
    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 anchoredPosition_{0};
    Vector2 sizeDelta_{100, 100};
    std::array<UIBehaviour*, size_t(UiPart::Count)> parts_{};
};

RectTransform* RectOf(const Transform& t);
// Marks every layout in the subtree (it moved, or its canvas came on or resized).
void MarkLayoutsBelow(const Transform& t);

// A scale safe to divide by: a rect scaled to nothing keeps a tiny size, not zero.
inline Vector2 SafeScale(Vector2 s) {
    for (int a = 0; a < 2; ++a)
        if (std::abs(s[a]) < 1e-6f) s[a] = 1e-6f;
    return s;
}

} // namespace engine::ui
