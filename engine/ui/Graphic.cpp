/*
 * Draws images and text into the UI frame and reports the sizes that layouts ask for. Both Draw
 * methods multiply colour, tint and inherited alpha, skip what would be invisible, and add one
 * item that they then fill in. A preferred size of -1 means that none is known, because the
 * assets, sprite or font are not available. Best-fit text keeps its last search result, so its
 * size is measured again only when an input to the fit changes.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

Color Graphic::EffectiveColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

// ---- Image ----

Rect Image::DrawnRect(const RenderAssets* assets, const Rect& rect) const {
    if (!preserveAspect || !assets || !sprite || !assets->sprites.Valid(sprite)) return rect;
    const engine::SpriteSize img = assets->sprites.Size(sprite);
    if (img.width <= 0 || img.height <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float aspect = float(img.width) / float(img.height);
    Vector2 size = rect.size();
    // Shrinks the side that is too long and keeps the centre. A 200x100 sprite in a 100x100 rect
    // has aspect 2, so it is drawn 100x50 with 25 left free above and below.
    if (size.x / size.y > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    Vector2 c = rect.center();
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

Vector2 Image::PreferredSize(const RenderAssets* assets, float) const {
    if (!assets || !sprite || !assets->sprites.Valid(sprite)) return Vector2(-1);
    const engine::SpriteSize img = assets->sprites.Size(sprite);
    return {float(img.width), float(img.height)};
}

void Image::SetNativeSize(const RenderAssets* assets) {
    if (!assets)
        if (auto* ui = runtime().FindService<UISystem>()) assets = ui->assets();
    Vector2 size = PreferredSize(assets, 0);
    RectTransform* rt = rectTransform();
    if (!rt || size.x < 0) return;
    // With both anchors at one point the parent's size no longer plays a part, and sizeDelta alone
    // gives the size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

void Image::Draw(const UiDrawContext& ctx, const Rect& rect, Vector2 scale, float alpha) const {
    Color c = EffectiveColor();
    c.a *= alpha;
    // An empty fill draws nothing, while a fill of 1 or more skips the fill branch below and is
    // drawn as a whole image.
    if (c.a <= 0 || (type == Type::Filled && fillAmount_ <= 0)) return;
    UiItem& item = ctx.frame->AddRect(ctx.ToTarget(DrawnRect(ctx.assets, rect)), c, sprite);
    if (type == Type::Sliced) {
        item.sliced = true;
        item.sliceScale = std::abs(scale.x * ctx.toTarget.x);
    } else if (type == Type::Filled && fillAmount_ < 1) {
        item.fillAmount = fillAmount_;
        switch (fillMethod) {
        case FillMethod::Horizontal:
            item.fill = engine::FillMethod::Horizontal;
            item.fillFromEnd = fillOrigin == Right;
            break;
        case FillMethod::Vertical:
            item.fill = engine::FillMethod::Vertical;
            item.fillFromEnd = fillOrigin == Top;
            break;
        case FillMethod::Radial360:
            // The renderer sweeps from the top only; other origins draw from the top too.
            item.fill = engine::FillMethod::Radial;
            item.fillFromEnd = !fillClockwise;
            break;
        }
    }
}

// ---- Text ----

void Text::SetText(std::string_view s) {
    // Setting the same text every frame is cheap: the layout is told only about a real change.
    if (s == text_) return;
    text_.assign(s);
    LayoutInputChanged();
}

float Text::ResolvedSize(const RenderAssets* assets, Vector2 rectSize) const {
    if (!bestFit || !assets || text_.empty()) return fontSize;
    const Font& f = assets->fonts.Get(font);
    // Returns without storing a fit, so the search runs once the font has loaded.
    if (!f.Loaded()) return fontSize;
    if (fit_.text == text_ && fit_.rect == rectSize && fit_.min == bestFitMin && fit_.max == bestFitMax &&
        fit_.wrap == wrap && fit_.font == font)
        return fit_.size;
    auto fits = [&](float size) {
        Vector2 m = wrap ? f.MeasureWrapped(text_, size, rectSize.x) : f.Measure(text_, size);
        // The slack keeps float rounding from rejecting text that fits exactly.
        return m.x <= rectSize.x + 0.01f && m.y <= rectSize.y + 0.01f;
    };
    // Largest whole size that fits; the minimum when nothing does.
    int lo = int(std::ceil(bestFitMin)), hi = int(std::floor(bestFitMax));
    int best = lo;
    // Relies on a larger size never fitting where a smaller one fails. With limits 10 to 40 and 18
    // as the largest fit, it tries 25, 17, 21, 19 and 18. If rounding leaves no whole size between
    // the limits, the rounded-up minimum is used.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(float(mid))) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    fit_ = {text_, rectSize, bestFitMin, bestFitMax, wrap, font, float(best)};
    return fit_.size;
}

void Text::Draw(const UiDrawContext& ctx, const Rect& rect, Vector2 scale, float alpha) const {
    Color c = EffectiveColor();
    c.a *= alpha;
    if (c.a <= 0 || text_.empty()) return;
    // The fit is done in unscaled units and the result scaled up afterwards: a 200x100 rect at
    // scale 2 is fitted as 100x50, and a fitted size of 18 becomes 36 before the target scale. The
    // lower bound avoids dividing by a zero scale.
    Vector2 units = rect.size() / glm::max(glm::abs(scale), Vector2(1e-6f));
    float size = ResolvedSize(ctx.assets, units) * std::abs(scale.y) * ctx.toTarget.y;
    int a = int(alignment);
    static constexpr HAlign kH[3] = {HAlign::Left, HAlign::Center, HAlign::Right};
    static constexpr VAlign kV[3] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
    // Alignment values must run row by row from top left, three to a row: 5 gives column 2 and row
    // 1, so right and middle.
    UiItem& item = ctx.frame->AddText(text_, ctx.ToTarget(rect), size, c, kH[a % 3], kV[a / 3], wrap);
    item.font = font;
}

Vector2 Text::PreferredSize(const RenderAssets* assets, float width) const {
    if (!assets) return Vector2(-1);
    const Font& f = assets->fonts.Get(font);
    if (!f.Loaded()) return Vector2(-1);
    Vector2 m = f.Measure(text_, fontSize);
    // Only the height follows the wrapping. Text 300 wide asked about a width of 200 still reports
    // 300, with the height of its wrapped lines.
    if (wrap && width > 0 && m.x > width) m.y = f.MeasureWrapped(text_, fontSize, width).y;
    return m;
}

} // namespace engine::ui

