/*
 * Computes UI sizes and positions in two walks over a subtree. The first goes from the leaves up:
 * groups total their children's sizes and fitters resize their own rect from such results. The
 * second goes from the root down and places each group's children using those totals, so it relies
 * on the first having run. Groups and fitters queue themselves with the UI system through
 * MarkDirty, while the walks write rect fields directly and so queue nothing.
 */
#include "engine/ui/Layout.h"

#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
template <class T>
T* ActivePart(const RectTransform& rt, UiPart p) {
    auto* c = rt.part<T>(p);
    return c && c->isActiveAndEnabled() ? c : nullptr;
}
} // namespace

// Registration comes before the base call, which marks the layouts around this part: MarkDirty
// returns early while ui_ is null.
void LayoutDriver::OnEnable() {
    runtime().Service<UISystem>().Register(this);
    UIBehaviour::OnEnable();
}

void LayoutDriver::OnDisable() {
    if (auto* ui = runtime().FindService<UISystem>()) ui->Unregister(this);
    UIBehaviour::OnDisable();
}

// OnDisable runs while the link to the rect still stands, so the group above can still be marked;
// the base call then drops that link.
void LayoutDriver::OnDestroy() {
    OnDisable();
    UIBehaviour::OnDestroy();
}

// The dirty_ flag keeps a driver from entering the queue again while it is still marked.
void LayoutDriver::MarkDirty() {
    if (!ui_ || dirty_) return;
    dirty_ = true;
    ui_->dirty_.push_back(this);
}

// The pass's own writes: what it places and sizes it reads back itself, so they mark
// nothing.
struct LayoutWriter {
    static void Place(RectTransform& c, int axis, float pos, float size) {
        // Children of a group hang from its top-left corner; pos runs right (x) or down (y).
        c.anchorMin_ = c.anchorMax_ = Vector2(0, 1);
        c.sizeDelta_[axis] = size;
        // Turns the leading edge into a pivot position. With pos 10, size 40 and pivot 0.5, x
        // becomes 30 and y becomes -30, since y points up from the top-left anchor.
        if (axis == 0) c.anchoredPosition_.x = pos + size * c.pivot_.x;
        else c.anchoredPosition_.y = -pos - size * (1 - c.pivot_.y);
    }
    static void Fit(RectTransform& rt, int axis, float size) {
        Vector2 parentSize = rt.ParentFrame().local.size();
        // sizeDelta holds only what exceeds the anchors' span: a size of 120 under a 200 wide
        // parent with anchors 0 to 1 stores -80.
        rt.sizeDelta_[axis] = size - parentSize[axis] * (rt.anchorMax_[axis] - rt.anchorMin_[axis]);
    }
};

LayoutSizes GetLayoutSizes(const RectTransform& rt, int axis, bool controlled, const RenderAssets* assets) {
    LayoutSizes s;
    if (!controlled) {
        s.min = s.preferred = rt.SizeOnAxis(axis);
        return s;
    }
    float min = -1, pref = -1, flex = -1;
    if (auto* lg = ActivePart<LayoutGroup>(rt, UiPart::Layout)) {
        min = lg->minSize()[axis];
        pref = lg->preferredSize()[axis];
        flex = lg->flexibleSize()[axis];
    } else if (auto* g = ActivePart<Graphic>(rt, UiPart::Graphic)) {
        // The current width is passed for both axes, because a wrapped text's height depends on
        // it.
        Vector2 p = g->PreferredSize(assets, rt.SizeOnAxis(0));
        if (p[axis] >= 0) pref = p[axis];
    }
    if (auto* le = ActivePart<LayoutElement>(rt, UiPart::Element)) {
        const Vector2 &mins = le->minSize, &prefs = le->preferredSize, &flexes = le->flexibleSize;
        // Only negative hints are skipped, so a hint of 0 does override the group's or graphic's
        // value.
        if (mins[axis] >= 0) min = mins[axis];
        if (prefs[axis] >= 0) pref = prefs[axis];
        if (flexes[axis] >= 0) flex = flexes[axis];
    }
    s.min = std::max(min, 0.f);
    // Preferred never falls below the minimum: min 50 with preferred 30 gives 50.
    s.preferred = std::max(pref, s.min);
    s.flexible = std::max(flex, 0.f);
    return s;
}

// Both passes pick children through this one filter, so the totals cover the same children that
// get placed.
template <class Fn>
void LayoutGroup::ForEachChild(Fn&& fn) {
    const auto& kids = transform().children();
    auto visit = [&](Transform* t) {
        if (!t->gameObject().activeSelf()) return;
        RectTransform* rt = RectOf(*t);
        if (!rt) return;
        if (auto* le = ActivePart<LayoutElement>(*rt, UiPart::Element); le && le->ignoreLayout) return;
        fn(*rt);
    };
    if (reverseArrangement)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) visit(*it);
    else
        for (Transform* t : kids) visit(t);
}

void LayoutGroup::Calculate(const RenderAssets* assets) {
    CalcAlongAxis(0, assets);
    CalcAlongAxis(1, assets);
}

// Widths go first, so a text's height is then measured at the width it was just given.
void LayoutGroup::Arrange(const RenderAssets* assets) {
    SetChildrenAlongAxis(0, assets);
    SetChildrenAlongAxis(1, assets);
}

void LayoutGroup::CalcAlongAxis(int axis, const RenderAssets* assets) {
    float pad = axis == 0 ? padding.get().horizontal() : padding.get().vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True when the axis runs across the stacking direction, such as x in a vertical group; there
    // the largest child counts, not the sum.
    bool across = isVertical() != (axis == 1);
    float tMin = pad, tPref = pad, tFlex = 0;
    int n = 0;
    ForEachChild([&](RectTransform& c) {
        LayoutSizes s = GetLayoutSizes(c, axis, control, assets);
        if (expand) s.flexible = std::max(s.flexible, 1.f);
        if (across) {
            tMin = std::max(s.min + pad, tMin);
            tPref = std::max(s.preferred + pad, tPref);
            tFlex = std::max(s.flexible, tFlex);
        } else {
            tMin += s.min + spacing;
            tPref += s.preferred + spacing;
            tFlex += s.flexible;
        }
        ++n;
    });
    // Each child added one spacing, but gaps lie only between children. Padding 10, spacing 5 and
    // minimums 20 and 30 give 70, then 65.
    if (!across && n > 0) {
        tMin -= spacing;
        tPref -= spacing;
    }
    totalMin_[axis] = tMin;
    totalPreferred_[axis] = std::max(tMin, tPref);
    totalFlexible_[axis] = tFlex;
}

namespace {
void SetChildAlongAxis(RectTransform& c, int axis, float pos, float size) { LayoutWriter::Place(c, axis, pos, size); }
} // namespace

void LayoutGroup::SetChildrenAlongAxis(int axis, const RenderAssets* assets) {
    RectTransform* self = rectTransform();
    if (!self) return;
    float size = self->rect().size()[axis];
    float pad = axis == 0 ? padding.get().horizontal() : padding.get().vertical();
    float lead = axis == 0 ? padding.get().left : padding.get().top;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float align = AnchorFraction(childAlignment, axis);
    bool across = isVertical() != (axis == 1);
    auto startOffset = [&](float required) { return lead + (size - required - pad) * align; };

    if (across) {
        float inner = size - pad;
        ForEachChild([&](RectTransform& c) {
            LayoutSizes s = GetLayoutSizes(c, axis, control, assets);
            if (expand) s.flexible = std::max(s.flexible, 1.f);
            // A flexible child may fill the inner size, others stop at preferred: with inner 90,
            // min 20 and preferred 50 the result is 90 or 50.
            float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = startOffset(required);
            if (control) {
                SetChildAlongAxis(c, axis, start, required);
            } else {
                // A child whose size is not controlled keeps it and is aligned within its slot.
                float natural = c.SizeOnAxis(axis);
                SetChildAlongAxis(c, axis, start + (required - natural) * align, natural);
            }
        });
        return;
    }

    float pos = lead;
    float flexMul = 0;
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        // The total already includes padding, which startOffset subtracts itself, so it is taken
        // out here.
        if (totalFlexible_[axis] == 0) pos = startOffset(totalPreferred_[axis] - pad);
        else flexMul = surplus / totalFlexible_[axis];
    }
    float lerp = 0;
    // Below the preferred total, children shrink together towards their minimums: totals 100 and
    // 200 in a size of 150 give 0.5. The test avoids dividing by zero when the totals match.
    if (totalMin_[axis] != totalPreferred_[axis])
        lerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.f, 1.f);
    ForEachChild([&](RectTransform& c) {
        LayoutSizes s = GetLayoutSizes(c, axis, control, assets);
        if (expand) s.flexible = std::max(s.flexible, 1.f);
        float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMul;
        if (control) {
            SetChildAlongAxis(c, axis, pos, childSize);
        } else {
            float natural = c.SizeOnAxis(axis);
            SetChildAlongAxis(c, axis, pos + (childSize - natural) * align, natural);
        }
        // Advances by the slot, not by the size an uncontrolled child kept.
        pos += childSize + spacing;
    });
}

namespace LayoutRebuilder {
namespace {
void SizePass(Transform& t, const RenderAssets* assets) {
    if (!t.gameObject().activeSelf()) return;
    for (Transform* c : t.children()) SizePass(*c, assets);
    RectTransform* rt = RectOf(t);
    if (!rt) return;
    if (auto* lg = ActivePart<LayoutGroup>(*rt, UiPart::Layout)) lg->Calculate(assets);
    // The fitter follows the group on the same rect because it reads the totals just calculated.
    if (auto* f = ActivePart<ContentSizeFitter>(*rt, UiPart::Fitter)) {
        using Fit = ContentSizeFitter::FitMode;
        for (int axis = 0; axis < 2; ++axis) {
            Fit mode = axis == 0 ? f->horizontalFit : f->verticalFit;
            if (mode == Fit::Unconstrained) continue;
            LayoutSizes s = GetLayoutSizes(*rt, axis, true, assets);
            LayoutWriter::Fit(*rt, axis, mode == Fit::MinSize ? s.min : s.preferred);
        }
    }
}

// A group places its children before they are visited, so nested groups arrange inside their new
// size.
void ArrangePass(Transform& t, const RenderAssets* assets) {
    if (!t.gameObject().activeSelf()) return;
    if (RectTransform* rt = RectOf(t))
        if (auto* lg = ActivePart<LayoutGroup>(*rt, UiPart::Layout)) lg->Arrange(assets);
    for (Transform* c : t.children()) ArrangePass(*c, assets);
}
} // namespace

void Rebuild(Transform& root, const RenderAssets* assets) {
    SizePass(root, assets);
    ArrangePass(root, assets);
}

// Runs at once and leaves dirty marks alone, so a driver already queued stays queued.
void ForceRebuild(RectTransform& root) {
    auto* ui = root.runtime().FindService<UISystem>();
    Rebuild(root.transform(), ui ? ui->assets() : nullptr);
}
} // namespace LayoutRebuilder

} // namespace engine::ui
