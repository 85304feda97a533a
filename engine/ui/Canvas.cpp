/*
 * Ties screen-space canvases to the UI service and works out how many pixels a canvas unit covers.
 * A canvas is registered on enable, and both its frame and its scale factor go through ScaleFor,
 * which asks the scaler on the same object. The scaler found and the scale computed are both kept
 * between queries and redone when what they depend on changes. Group state is either folded
 * downwards with Under or gathered upwards with GroupStateOf.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void Canvas::OnEnable() {
    UISystem& ui = runtime().Service<UISystem>();
    // Asked for on each enable and before registering, so the canvas already has its place among
    // equals when the service gets it.
    enableOrder_ = ui.NextCanvasOrder();
    ui.Register(this);
}

void Canvas::OnDisable() {
    if (auto* ui = runtime().FindService<UISystem>()) ui->Unregister(this);
}

void Canvas::OnDestroy() {
    OnDisable();
    UIBehaviour::OnDestroy();
}

namespace {
Vector2 ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }
} // namespace

// scalerKnown_ also remembers a search that found nothing, so an object without a scaler is not
// searched again on each query.
const CanvasScaler* Canvas::Scaler() const {
    const CanvasScaler* s = scaler_.Get();
    // A kept scaler that was destroyed, or is about to be, may leave another behind.
    if (!scalerKnown_ || (!s && scaler_.Raw()) || (s && s->destroyPending())) {
        CanvasScaler* found = gameObject().GetComponent<CanvasScaler>();
        scaler_.Reset(found);
        scalerKnown_ = true;
        s = found;
    }
    return s;
}

float Canvas::ScaleFor(Vector2 screen) const {
    const CanvasScaler* s = Scaler();
    // Scaler may hand back one that is switched off, so that case is ruled out here.
    if (!s || !s->isActiveAndEnabled()) return 1.f;
    return s->ComputeScale(screen);
}

float Canvas::scaleFactor() const { return ScaleFor(ScreenSize()); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

RectFrame Canvas::RootFrame() const {
    // Pivot at the screen centre, so children's local positions count from there.
    const Vector2 screen = ScreenSize();
    const float sf = ScaleFor(screen);
    RectFrame f;
    f.scale = Vector2(sf);
    f.origin = screen * 0.5f;
    // A 1080x1920 screen at scale 2 gives 540x960 units starting at (-270, -480), with the origin
    // at pixel (540, 960).
    Vector2 size = screen / sf;
    f.local = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    return f;
}

void CanvasScaler::ScalerChanged() {
    // Cleared before the layouts are marked, so the next scale query searches again.
    if (auto* c = gameObject().GetComponent<Canvas>()) c->scalerKnown_ = false;
    SettingChanged();
}

void CanvasScaler::SettingChanged() { MarkLayoutsBelow(transform()); }

float CanvasScaler::ComputeScale(Vector2 screen) const {
    const Vector2 reference = referenceResolution;
    const float match = matchWidthOrHeight, constant = scaleFactor;
    const ScaleMode mode = uiScaleMode;
    if (cache_.screen == screen && cache_.reference == reference && cache_.match == match &&
        cache_.constant == constant && cache_.mode == mode)
        return cache_.scale;
    cache_.screen = screen;
    cache_.reference = reference;
    cache_.match = match;
    cache_.constant = constant;
    cache_.mode = mode;
    float s = constant;
    if (mode == ScaleMode::ScaleWithScreenSize && reference.x > 0 && reference.y > 0) {
        // Blending logs blends ratios: a 2160x1920 screen against 1080x1920 gives 1 and 0, so a
        // match of 0.5 yields 2^0.5, about 1.41, not the plain average of 1.5.
        float logW = std::log2(screen.x / reference.x);
        float logH = std::log2(screen.y / reference.y);
        float m = std::clamp(match, 0.f, 1.f);
        s = std::exp2(logW + (logH - logW) * m);
    }
    // A zero or broken scale would divide the canvas into infinities.
    cache_.scale = std::isfinite(s) && s > 1e-4f ? s : 1.f;
    return cache_.scale;
}

GroupState GroupState::Under(const CanvasGroup& g) const {
    if (g.ignoreParentGroups) return {g.alpha, g.interactable, g.blocksRaycasts};
    return {alpha * g.alpha, interactable && g.interactable, blocksRaycasts && g.blocksRaycasts};
}

GroupState GroupStateOf(const GameObject& go) {
    // Collect from the object upwards, stopping at a group that ignores its parents.
    GroupState s;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        RectTransform* rt = RectOf(*t);
        auto* g = rt ? rt->part<CanvasGroup>(UiPart::Group) : nullptr;
        if (!g || !g->isActiveAndEnabled()) continue;
        // Products and ANDs do not depend on order, so this upward walk agrees with folding the
        // same groups downwards through Under.
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

} // namespace engine::ui
