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

void LayoutDriver::OnEnable() { runtime().Service<UISystem>().Register(this); }

void LayoutDriver::OnDisable() {
    if (auto* ui = runtime().FindService<UISystem>()) ui->Unregister(this);
}

void LayoutDriver::OnDestroy() {
    OnDisable();
    UIBehaviour::OnDestroy();
}

namespace {
// A rect's fields and the active parts a pass reads or writes there.
void RecordParts(LayoutRecord& r, const RectTransform& rt, const RenderAssets* assets) {
    r.Add(rt.anchorMin);
    r.Add(rt.anchorMax);
    r.Add(rt.pivot);
    r.Add(rt.sizeDelta);
    auto* lg = ActivePart<LayoutGroup>(rt, UiPart::Layout);
    r.Add(static_cast<const void*>(lg));
    if (lg) {
        r.Add(lg->isVertical());
        r.Add(lg->padding.left);
        r.Add(lg->padding.right);
        r.Add(lg->padding.top);
        r.Add(lg->padding.bottom);
        r.Add(lg->spacing);
        r.Add(uint32_t(lg->childAlignment));
        r.Add(lg->childControlWidth);
        r.Add(lg->childControlHeight);
        r.Add(lg->childForceExpandWidth);
        r.Add(lg->childForceExpandHeight);
        r.Add(lg->reverseArrangement);
    }
    auto* f = ActivePart<ContentSizeFitter>(rt, UiPart::Fitter);
    r.Add(static_cast<const void*>(f));
    if (f) {
        r.Add(uint32_t(f->horizontalFit));
        r.Add(uint32_t(f->verticalFit));
    }
    auto* le = ActivePart<LayoutElement>(rt, UiPart::Element);
    r.Add(static_cast<const void*>(le));
    if (le) {
        r.Add(le->ignoreLayout);
        r.Add(le->minSize);
        r.Add(le->preferredSize);
        r.Add(le->flexibleSize);
    }
    auto* g = ActivePart<Graphic>(rt, UiPart::Graphic);
    r.Add(static_cast<const void*>(g));
    if (g) g->RecordLayout(r, assets);
}
} // namespace

void RecordLayoutNode(LayoutRecord& r, const RectTransform& rt, const RenderAssets* assets) {
    RecordParts(r, rt, assets);
    if (!ActivePart<LayoutGroup>(rt, UiPart::Layout)) return;
    // A group reads its children in order and places them: their number, order and
    // activity, their own parts and where they stand (which it overwrites).
    for (const Transform* c : rt.transform().children()) {
        r.Add(static_cast<const void*>(c));
        const bool active = c->gameObject().activeSelf();
        r.Add(active);
        if (!active) continue;
        const RectTransform* cr = RectOf(*c);
        r.Add(static_cast<const void*>(cr));
        if (!cr) continue;
        RecordParts(r, *cr, assets);
        r.Add(cr->anchoredPosition);
    }
}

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
        Vector2 p = g->PreferredSize(assets, rt.SizeOnAxis(0));
        if (p[axis] >= 0) pref = p[axis];
    }
    if (auto* le = ActivePart<LayoutElement>(rt, UiPart::Element)) {
        if (le->minSize[axis] >= 0) min = le->minSize[axis];
        if (le->preferredSize[axis] >= 0) pref = le->preferredSize[axis];
        if (le->flexibleSize[axis] >= 0) flex = le->flexibleSize[axis];
    }
    s.min = std::max(min, 0.f);
    s.preferred = std::max(pref, s.min);
    s.flexible = std::max(flex, 0.f);
    return s;
}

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

void LayoutGroup::Arrange(const RenderAssets* assets) {
    SetChildrenAlongAxis(0, assets);
    SetChildrenAlongAxis(1, assets);
}

void LayoutGroup::CalcAlongAxis(int axis, const RenderAssets* assets) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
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
    if (!across && n > 0) {
        tMin -= spacing;
        tPref -= spacing;
    }
    totalMin_[axis] = tMin;
    totalPreferred_[axis] = std::max(tMin, tPref);
    totalFlexible_[axis] = tFlex;
}

namespace {
// Children of a group hang from its top-left corner; pos runs right (x) or down (y).
void SetChildAlongAxis(RectTransform& c, int axis, float pos, float size) {
    c.anchorMin = c.anchorMax = Vector2(0, 1);
    c.sizeDelta[axis] = size;
    if (axis == 0) c.anchoredPosition.x = pos + size * c.pivot.x;
    else c.anchoredPosition.y = -pos - size * (1 - c.pivot.y);
}
} // namespace

void LayoutGroup::SetChildrenAlongAxis(int axis, const RenderAssets* assets) {
    RectTransform* self = rectTransform();
    if (!self) return;
    float size = self->rect().size()[axis];
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float lead = axis == 0 ? padding.left : padding.top;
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
            float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = startOffset(required);
            if (control) {
                SetChildAlongAxis(c, axis, start, required);
            } else {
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
        if (totalFlexible_[axis] == 0) pos = startOffset(totalPreferred_[axis] - pad);
        else flexMul = surplus / totalFlexible_[axis];
    }
    float lerp = 0;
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
    if (auto* f = ActivePart<ContentSizeFitter>(*rt, UiPart::Fitter)) {
        using Fit = ContentSizeFitter::FitMode;
        for (int axis = 0; axis < 2; ++axis) {
            Fit mode = axis == 0 ? f->horizontalFit : f->verticalFit;
            if (mode == Fit::Unconstrained) continue;
            LayoutSizes s = GetLayoutSizes(*rt, axis, true, assets);
            rt->SetSizeWithCurrentAnchors(axis, mode == Fit::MinSize ? s.min : s.preferred);
        }
    }
}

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

void ForceRebuild(RectTransform& root) {
    auto* ui = root.runtime().FindService<UISystem>();
    Rebuild(root.transform(), ui ? ui->assets() : nullptr);
}
} // namespace LayoutRebuilder

} // namespace engine::ui
