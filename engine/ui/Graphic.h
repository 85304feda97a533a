#pragma once
// Drawable UI elements: coloured (optionally sprite) rectangles and texts.
#include <string>
#include <string_view>

#include "engine/render/RenderFrame.h"
#include "engine/ui/RectTransform.h"

namespace engine {
struct RenderAssets;
}

namespace engine::ui {

// What a graphic needs to draw itself: the target frame and the mapping from screen
// pixels (y up) to target pixels (y down).
struct UiDrawContext {
    RenderFrame* frame = nullptr;
    const RenderAssets* assets = nullptr;
    float screenHeight = 0;
    Vector2 toTarget{1}; // target pixels per screen pixel
    glm::vec4 ToTarget(const Rect& r) const {
        return {r.x * toTarget.x, (screenHeight - r.yMax()) * toTarget.y, r.width * toTarget.x, r.height * toTarget.y};
    }
};

class Graphic : public UIBehaviour {
public:
    // Hit by pointer presses (and so blocking what is below).
    bool raycastTarget = true;

    UiPart part() const override { return UiPart::Graphic; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    // Set by selectables for their state colours and by toggles to show or hide a mark;
    // multiplied into the colour when drawn.
    void SetTint(const Color& c) { tint_ = c; }
    const Color& tint() const { return tint_; }
    // The colour drawn before canvas-group alpha.
    Color EffectiveColor() const;

    // rect: the element's screen rect; scale: screen pixels per canvas unit; alpha: the groups'.
    virtual void Draw(const UiDrawContext& ctx, const Rect& rect, Vector2 scale, float alpha) const = 0;
    // Preferred size in canvas units for layouts; negative where the graphic has none.
    // What it reads is set so that it tells the layouts (LayoutInput, SetText).
    virtual Vector2 PreferredSize(const RenderAssets*, float /*width*/) const { return Vector2(-1); }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
};

class Image final : public Graphic {
public:
    enum class Type : uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    LayoutInput<SpriteHandle> sprite{*this};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.f, 1.f); }

    void Draw(const UiDrawContext& ctx, const Rect& rect, Vector2 scale, float alpha) const override;
    Vector2 PreferredSize(const RenderAssets* assets, float width) const override;
    // Sizes the element to the sprite's pixels (assets: the UI system's when null).
    void SetNativeSize(const RenderAssets* assets = nullptr);
    // The drawn rect inside the element's rect (smaller when keeping the sprite's aspect).
    Rect DrawnRect(const RenderAssets* assets, const Rect& rect) const;

private:
    float fillAmount_ = 1;
};

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// 0, 0.5 or 1 along an axis; y counts from the top (upper 0).
inline float AnchorFraction(TextAnchor a, int axis) {
    int i = int(a);
    return float(axis == 0 ? i % 3 : i / 3) * 0.5f;
}

class Text final : public Graphic {
public:
    LayoutInput<FontHandle> font{*this};
    LayoutInput<float> fontSize{*this, 32.f}; // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    LayoutInput<bool> wrap{*this, true};      // break lines at the rect's width
    bool bestFit = false;     // shrink between bestFitMin and bestFitMax to fit the rect
    float bestFitMin = 10;
    float bestFitMax = 60;

    const std::string& text() const { return text_; }
    void SetText(std::string_view s);

    // The size drawn in a rect of the given size (canvas units); needs the fonts for
    // best fit, else fontSize.
    float ResolvedSize(const RenderAssets* assets, Vector2 rectSize) const;
    void Draw(const UiDrawContext& ctx, const Rect& rect, Vector2 scale, float alpha) const override;
    // Unwrapped width; height wrapped at `width` when wrapping.
    Vector2 PreferredSize(const RenderAssets* assets, float width) const override;

private:
    std::string text_;
    // Best fit is searched only when the text, the bounds or the rect change.
    mutable struct {
        std::string text;
        Vector2 rect{-1};
        float min = -1, max = -1;
        bool wrap = false;
        FontHandle font;
        float size = 0;
    } fit_;
};

} // namespace engine::ui
