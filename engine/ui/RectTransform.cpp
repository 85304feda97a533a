#include "engine/ui/RectTransform.h"

#include <cmath>
#include <typeinfo>

#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

RectTransform* RectOf(const Transform& t) {
    // The UI walks call this for every node each frame. An awake rect stands on its
    // node as the node's hierarchy listener (nothing else listens there); otherwise an
    // exact type check is far cheaper than a dynamic_cast, and RectTransform is final.
    if (HierarchyListener* l = t.hierarchyListener()) return static_cast<RectTransform*>(l);
    for (auto& c : t.gameObject().components())
        if (Component& comp = *c; typeid(comp) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

// ---- UIBehaviour ----

void UIBehaviour::Awake() {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->Link(this);
}

void UIBehaviour::OnDestroy() {
    if (rect_) rect_->Unlink(this);
}

// Also covers subclasses whose OnDestroy skips ours: no link may outlive either side.
UIBehaviour::~UIBehaviour() {
    if (rect_)
        for (UIBehaviour*& b : rect_->parts_)
            if (b == this) b = nullptr;
}

void UIBehaviour::LayoutInputChanged() {
    if (rect_) rect_->MarkLayouts(RectTransform::LayoutChange::Parts);
}

void UIBehaviour::PartSwitched() {
    switch (part()) {
    case UiPart::Graphic:
    case UiPart::Layout:
    case UiPart::Fitter:
    case UiPart::Element: LayoutInputChanged(); break;
    default: break;
    }
}

RectTransform* UIBehaviour::rectTransform() const {
    return rect_ ? rect_ : gameObject().GetComponent<RectTransform>();
}

// ---- RectTransform ----

void RectTransform::Awake() {
    // Parts that woke before this link now; later ones link themselves on waking.
    for (auto& c : gameObject().components())
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && b->awakened()) Link(b);
    if (!transform().hierarchyListener()) transform().SetHierarchyListener(this);
    MarkLayouts(LayoutChange::Resized); // a new rect among a group's children
}

void RectTransform::OnDestroy() {
    if (transform().hierarchyListener() == this) MarkLayouts(LayoutChange::Parts);
    Release();
}

void RectTransform::Release() {
    if (transform().hierarchyListener() == this) transform().SetHierarchyListener(nullptr);
    for (UIBehaviour* b : parts_)
        if (b) b->rect_ = nullptr;
    parts_.fill(nullptr);
}

// ---- telling the layouts ----

namespace {
void MarkDriversAt(const RectTransform& r) {
    if (auto* g = r.part<LayoutGroup>(UiPart::Layout)) g->MarkDirty();
    if (auto* f = r.part<ContentSizeFitter>(UiPart::Fitter)) f->MarkDirty();
}

// A group reads its children (their parts, fields, order and activity).
void MarkGroupAbove(const Transform& t) {
    if (const Transform* p = t.parent())
        if (const RectTransform* pr = RectOf(*p))
            if (auto* g = pr->part<LayoutGroup>(UiPart::Layout)) g->MarkDirty();
}

// The rect above these children changed size: each reads that size (a fitter keeps
// its anchors' share of it), and one stretched along it changes size too.
void MarkResizedBelow(const Transform& t) {
    for (const Transform* c : t.children()) {
        const RectTransform* cr = RectOf(*c);
        if (!cr) {
            MarkResizedBelow(*c); // its rects sit in the rect above
            continue;
        }
        MarkDriversAt(*cr);
        if (cr->anchorMin() != cr->anchorMax()) MarkResizedBelow(*c);
    }
}

} // namespace

void MarkLayoutsBelow(const Transform& t) {
    if (const RectTransform* r = RectOf(t)) MarkDriversAt(*r);
    for (const Transform* c : t.children()) MarkLayoutsBelow(*c);
}

void RectTransform::MarkLayouts(LayoutChange what) {
    MarkDriversAt(*this);
    MarkGroupAbove(transform());
    if (what == LayoutChange::Resized) MarkResizedBelow(transform());
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    MarkLayouts(LayoutChange::Parts);
}

// Where a rect stands is read only by the group that places it (and puts it back).
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    MarkGroupAbove(transform());
}

void RectTransform::OnChildrenChanged() { MarkDriversAt(*this); }

// Its rects' sizes come from the new parent, and a canvas may have come or gone above.
void RectTransform::OnParentChanged() { MarkLayoutsBelow(transform()); }

void RectTransform::OnActiveChanged() { MarkGroupAbove(transform()); }

RectTransform::~RectTransform() { Release(); }

// Only a part holding its slot keeps a link back, so every link has its pair.
void RectTransform::Link(UIBehaviour* b) {
    UiPart p = b->part();
    if (p == UiPart::None || parts_[size_t(p)]) return;
    parts_[size_t(p)] = b;
    b->rect_ = this;
}

void RectTransform::Unlink(UIBehaviour* b) {
    UiPart p = b->part();
    if (p == UiPart::None || parts_[size_t(p)] != b) return;
    parts_[size_t(p)] = nullptr;
    b->rect_ = nullptr;
    // Another awake part of the same kind on the object takes over.
    for (auto& c : gameObject().components())
        if (auto* o = dynamic_cast<UIBehaviour*>(c.get()); o && o != b && o->awakened() && o->part() == p) {
            Link(o);
            break;
        }
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition_ + offset * (Vector2(1) - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition_ + offset * pivot_);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    SetAnchors(Vector2(0), Vector2(1));
    SetOffsetMin(insetMin);
    SetOffsetMax(-insetMax);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 parentSize = ParentFrame().local.size();
    SetSizeDelta(axis, size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]));
}

Rect RectFrame::World() const {
    Vector2 a = origin + scale * local.min(), b = origin + scale * local.max();
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

RectFrame RectTransform::ComputeFrame(const RectFrame& parent) const {
    const Rect& p = parent.local;
    Vector2 aMin = p.min() + anchorMin_ * p.size();
    Vector2 aMax = p.min() + anchorMax_ * p.size();
    Vector2 size = (aMax - aMin) + sizeDelta_;
    Vector2 pivotPos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
    RectFrame f;
    Vector2 minCorner = -pivot_ * size;
    f.local = Rect(minCorner.x, minCorner.y, size.x, size.y);
    Vector3 s = transform().localScale();
    f.scale = parent.scale * Vector2(s.x, s.y);
    f.origin = parent.origin + parent.scale * pivotPos;
    return f;
}

Vector2 RectTransform::localPosition() const {
    RectFrame parent = ParentFrame();
    RectFrame own = frame();
    return (own.origin - parent.origin) / SafeScale(parent.scale);
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) const {
    RectFrame f = frame();
    return (p - f.origin) / SafeScale(f.scale);
}

Vector2 RectTransform::LocalToScreen(Vector2 p) const {
    RectFrame f = frame();
    return f.origin + f.scale * p;
}

RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = RectOf(*t)) return rt;
    return nullptr;
}

RectFrame RectTransform::ParentFrame() const {
    if (RectTransform* p = parentRect()) return p->frame();
    RectFrame screen;
    screen.local = Rect(0, 0, float(Screen::width()), float(Screen::height()));
    return screen;
}

RectFrame RectTransform::frame() const {
    auto* c = part<Canvas>(UiPart::Canvas);
    if (c && c->isRootCanvas()) return c->RootFrame();
    return ComputeFrame(ParentFrame());
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    Rect r = worldRect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

} // namespace engine::ui
