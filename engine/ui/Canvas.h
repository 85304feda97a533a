#pragma once
// Canvas roots of the screen UI and the components that act on whole subtrees.
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class CanvasScaler;

// A screen-space overlay root. Its rect is the whole screen in canvas units. Canvases
// draw in ascending sortingOrder (ties: the one enabled first below); input tries the
// topmost first. A canvas under another canvas is drawn as part of that one.
class Canvas final : public UIBehaviour {
public:
    int sortingOrder = 0;

    UiPart part() const override { return UiPart::Canvas; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Screen pixels per canvas unit: the scaler's, else 1.
    float scaleFactor() const;
    bool isRootCanvas() const;
    RectFrame RootFrame() const;
    // Order among canvases of equal sortingOrder.
    uint64_t enableOrder() const { return enableOrder_; }

private:
    friend class CanvasScaler;
    float ScaleFor(Vector2 screen) const;
    // The scaler on this object, as a component search finds it. Every rect query asks
    // for the scale, so the search runs again only when a scaler here is enabled or
    // disabled, or the one kept is going.
    const CanvasScaler* Scaler() const;
    uint64_t enableOrder_ = 0;
    mutable Ref<CanvasScaler> scaler_;
    mutable bool scalerKnown_ = false;
};

// Sizes a canvas for the screen. ScaleWithScreenSize blends, in log space, the
// width ratio (match 0) and the height ratio (match 1) against the reference size.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    // Marks the layouts in the canvas: its size follows the settings.
    void SettingChanged();
    // Set like values; a change resizes the canvas, so it tells the layouts in it.
    template <class T>
    using Setting = WatchedValue<T, CanvasScaler, &CanvasScaler::SettingChanged>;
    Setting<ScaleMode> uiScaleMode{*this, ScaleMode::ScaleWithScreenSize};
    Setting<Vector2> referenceResolution{*this, Vector2(1080, 1920)};
    Setting<float> matchWidthOrHeight{*this, 0.f};
    Setting<float> scaleFactor{*this, 1.f}; // ConstantPixelSize only

    float ComputeScale(Vector2 screenSize) const;
    void OnEnable() override { ScalerChanged(); }
    void OnDisable() override { ScalerChanged(); }

private:
    void ScalerChanged();
    // Every rect query asks for the scale; the logs are redone only when an input changes.
    mutable struct {
        Vector2 screen{-1}, reference{-1};
        float match = -1, constant = -1;
        ScaleMode mode = ScaleMode::ConstantPixelSize;
        float scale = 1;
    } cache_;
};

// Alpha, interactable and blocksRaycasts for a subtree; nested groups multiply
// (alpha) or AND (the flags) unless a group ignores its parents.
class CanvasGroup final : public UIBehaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    UiPart part() const override { return UiPart::Group; }
};

// Cuts the drawing and the hit testing of its descendants to its rect.
class RectMask2D final : public UIBehaviour {
public:
    UiPart part() const override { return UiPart::Mask; }
};

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Folds in a group found further down.
    GroupState Under(const CanvasGroup& g) const;
};

// The combined groups over an object (itself included), for checks outside a walk.
GroupState GroupStateOf(const GameObject& go);

} // namespace engine::ui
