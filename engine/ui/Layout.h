#pragma once
// Automatic layout: groups that stack their children in a row or a column, per-child
// size hints, and a fitter that sizes a rect to its content. Before hit testing and
// drawing the UI system lays out again only the groups and fitters marked dirty since
// (see UISystem::RebuildLayouts): what they read is set through setters or
// `LayoutInput` settings, which mark them. ForceRebuild runs a subtree now.
//
// Sizes come from, in order: a LayoutElement's values, a nested group's totals, the
// graphic's own size (text measure, sprite size), else the child's current size
// when the group does not control it and 0 when it does.
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
struct RenderAssets;
}

namespace engine::ui {

class UISystem;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// Negative values mean "not set".
class LayoutElement final : public UIBehaviour {
public:
    LayoutInput<bool> ignoreLayout{*this, false};
    LayoutInput<Vector2> minSize{*this, Vector2(-1)};
    LayoutInput<Vector2> preferredSize{*this, Vector2(-1)};
    LayoutInput<Vector2> flexibleSize{*this, Vector2(-1)};

    UiPart part() const override { return UiPart::Element; }
};

// A group or a fitter: it registers with the UI system while enabled, which lays it
// out again once it is marked dirty.
class LayoutDriver : public UIBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Laid out at the UI system's next pass (nothing while it is not registered).
    void MarkDirty();

private:
    friend class UISystem;
    UISystem* ui_ = nullptr;
    bool dirty_ = false;
};

class LayoutGroup : public LayoutDriver {
public:
    LayoutInput<RectOffset> padding{*this};
    LayoutInput<float> spacing{*this, 0.f};
    LayoutInput<TextAnchor> childAlignment{*this, TextAnchor::UpperLeft};
    LayoutInput<bool> childControlWidth{*this, false};
    LayoutInput<bool> childControlHeight{*this, false};
    LayoutInput<bool> childForceExpandWidth{*this, true};
    LayoutInput<bool> childForceExpandHeight{*this, true};
    LayoutInput<bool> reverseArrangement{*this, false};

    UiPart part() const override { return UiPart::Layout; }
    virtual bool isVertical() const = 0;

    // Totals from the last pass, per axis.
    Vector2 minSize() const { return totalMin_; }
    Vector2 preferredSize() const { return totalPreferred_; }
    Vector2 flexibleSize() const { return totalFlexible_; }

    // Sums the children's sizes (children's own groups first).
    void Calculate(const RenderAssets* assets);
    // Places the children inside this rect.
    void Arrange(const RenderAssets* assets);

private:
    void CalcAlongAxis(int axis, const RenderAssets* assets);
    void SetChildrenAlongAxis(int axis, const RenderAssets* assets);
    template <class Fn> void ForEachChild(Fn&& fn);
    Vector2 totalMin_{0}, totalPreferred_{0}, totalFlexible_{0};
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    bool isVertical() const override { return true; }
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    bool isVertical() const override { return false; }
};

class ContentSizeFitter final : public LayoutDriver {
public:
    enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };
    LayoutInput<FitMode> horizontalFit{*this, FitMode::Unconstrained};
    LayoutInput<FitMode> verticalFit{*this, FitMode::Unconstrained};

    UiPart part() const override { return UiPart::Fitter; }
};

// Layout sizes of one rect on an axis (0 x, 1 y), as a group sees it.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes GetLayoutSizes(const RectTransform& rt, int axis, bool controlled, const RenderAssets* assets);

namespace LayoutRebuilder {
// Runs sizes bottom-up and placement top-down for the subtree.
void Rebuild(Transform& root, const RenderAssets* assets);
// The same with the UI system's assets.
void ForceRebuild(RectTransform& root);
} // namespace LayoutRebuilder

} // namespace engine::ui
