#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

namespace {

struct WalkState {
    RectFrame frame;
    GroupState group;
    bool clipped = false;
    Rect clip;
};

// Pre-order walk of a canvas in drawing order. visit(go, rt, state) runs before the
// children and returns false to skip them; leave(go, rt, state) runs after them.
// Inactive objects are skipped with their subtrees.
template <class Visit, class Leave>
void WalkNode(Transform& t, const WalkState& parent, const RectFrame* forced, Visit& visit, Leave& leave) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    WalkState s = parent;
    RectTransform* rt = RectOf(t);
    if (rt) {
        s.frame = forced ? *forced : rt->ComputeFrame(parent.frame);
        if (auto* g = rt->part<CanvasGroup>(UiPart::Group); g && g->isActiveAndEnabled()) s.group = s.group.Under(*g);
    }
    if (!visit(go, rt, s)) return;
    if (rt)
        if (auto* m = rt->part<RectMask2D>(UiPart::Mask); m && m->isActiveAndEnabled()) {
            Rect r = s.frame.World();
            s.clip = s.clipped ? s.clip.Intersect(r) : r;
            s.clipped = true;
        }
    for (Transform* c : t.children()) WalkNode(*c, s, nullptr, visit, leave);
    leave(go, rt, s);
}

template <class Visit, class Leave>
void WalkCanvas(Canvas& canvas, Visit&& visit, Leave&& leave) {
    WalkState root;
    RectFrame f = canvas.RootFrame();
    root.frame = f;
    WalkNode(canvas.transform(), root, &f, visit, leave);
}

Graphic* DrawnGraphic(RectTransform* rt) {
    if (!rt) return nullptr;
    auto* g = rt->part<Graphic>(UiPart::Graphic);
    return g && g->isActiveAndEnabled() ? g : nullptr;
}

} // namespace

UISystem::~UISystem() {
    StopDrawing();
    for (LayoutDriver* d : drivers_) d->ui_ = nullptr;
}

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    MarkLayoutsBelow(c->transform()); // its layouts waited while it was off
}

void UISystem::Unregister(Canvas* c) { std::erase(canvases_, c); }

void UISystem::SetAssets(const RenderAssets* assets) {
    if (assets == assets_) return;
    assets_ = assets;
    for (LayoutDriver* d : drivers_) d->MarkDirty(); // text and sprite sizes come from them
}

const std::vector<Canvas*>& UISystem::SortedCanvases() {
    sorted_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder() < b->enableOrder();
    });
    return sorted_;
}

void UISystem::Register(LayoutDriver* d) {
    if (std::find(drivers_.begin(), drivers_.end(), d) == drivers_.end()) drivers_.push_back(d);
    d->ui_ = this;
    dirty_.reserve(drivers_.capacity()); // marking in play never grows the list
    d->MarkDirty(); // laid out at the next pass, whatever it read before
}

void UISystem::Unregister(LayoutDriver* d) {
    std::erase(drivers_, d);
    if (d->dirty_) std::erase(dirty_, d);
    d->dirty_ = false;
    d->ui_ = nullptr;
}

bool UISystem::LaidOut(const LayoutDriver& d) {
    const RectTransform* rt = d.linkedRect();
    if (!rt) return false;
    // Only a driver under an enabled root canvas (the topmost canvas above it) is laid out.
    const Canvas* top = nullptr;
    for (const Transform* t = &rt->transform(); t; t = t->parent())
        if (const RectTransform* r = t == &rt->transform() ? rt : RectOf(*t))
            if (const auto* c = r->part<Canvas>(UiPart::Canvas)) top = c;
    return top && top->isActiveAndEnabled();
}

void UISystem::RebuildLayouts() {
    // A new screen size resizes every canvas (a scaler's settings tell their own).
    if (Screen::width() != screenWidth_ || Screen::height() != screenHeight_) {
        screenWidth_ = Screen::width();
        screenHeight_ = Screen::height();
        for (Canvas* c : canvases_) MarkLayoutsBelow(c->transform());
    }
    if (dirty_.empty()) return;
    layoutsLookedAt_ += dirty_.size();
    layoutRoots_.clear();
    for (LayoutDriver* d : dirty_) {
        d->dirty_ = false;
        if (!LaidOut(*d)) continue; // its canvas marks it again when it comes on
        // A group's sizes feed the group it stands in: lay out from the outermost one.
        Transform* root = &d->transform();
        for (Transform* p = root->parent(); p; p = p->parent()) {
            RectTransform* pr = RectOf(*p);
            auto* lg = pr ? pr->part<LayoutGroup>(UiPart::Layout) : nullptr;
            if (!lg || !lg->isActiveAndEnabled()) break;
            root = p;
        }
        if (std::any_of(layoutRoots_.begin(), layoutRoots_.end(), [&](Transform* r) { return root->IsChildOf(*r); }))
            continue;
        std::erase_if(layoutRoots_, [&](Transform* r) { return r->IsChildOf(*root); });
        layoutRoots_.push_back(root);
    }
    dirty_.clear();
    for (Transform* r : layoutRoots_) LayoutRebuilder::Rebuild(*r, assets_);
    layoutRebuilds_ += layoutRoots_.size();
}

namespace {
// Calls hit(go) for every target under p in one canvas, in drawing order (bottom first).
template <class Hit>
void HitsInCanvas(Canvas& canvas, Vector2 p, Hit&& hit) {
    WalkCanvas(
        canvas,
        [&](GameObject& go, RectTransform* rt, const WalkState& s) {
            Graphic* g = DrawnGraphic(rt);
            if (g && g->raycastTarget && s.group.blocksRaycasts && (!s.clipped || s.clip.Contains(p)) &&
                s.frame.World().Contains(p))
                hit(go);
            return true;
        },
        [](GameObject&, RectTransform*, const WalkState&) {});
}
} // namespace

GameObject* UISystem::Raycast(Vector2 p) {
    const auto& canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject* top = nullptr;
        HitsInCanvas(**it, p, [&](GameObject& go) { top = &go; }); // the last drawn is on top
        if (top) return top;
    }
    return nullptr;
}

void UISystem::RaycastAll(Vector2 p, std::vector<GameObject*>& out) {
    out.clear();
    const auto& canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        size_t first = out.size();
        HitsInCanvas(**it, p, [&](GameObject& go) { out.push_back(&go); });
        std::reverse(out.begin() + long(first), out.end());
    }
}

void UISystem::Render(RenderFrame& frame, Vector2 targetSize) {
    RebuildLayouts();
    Vector2 screen{float(Screen::width()), float(Screen::height())};
    if (targetSize.x <= 0 || targetSize.y <= 0) targetSize = screen;
    UiDrawContext ctx;
    ctx.frame = &frame;
    ctx.assets = assets_;
    ctx.screenHeight = screen.y;
    ctx.toTarget = targetSize / screen;
    for (Canvas* c : SortedCanvases()) {
        WalkCanvas(
            *c,
            [&](GameObject&, RectTransform* rt, const WalkState& s) {
                if (s.group.alpha <= 0) return false; // nothing below can show
                if (Graphic* g = DrawnGraphic(rt)) g->Draw(ctx, s.frame.World(), s.frame.scale, s.group.alpha);
                if (rt)
                    if (auto* m = rt->part<RectMask2D>(UiPart::Mask); m && m->isActiveAndEnabled())
                        frame.PushClip(ctx.ToTarget(s.frame.World()));
                return true;
            },
            [&](GameObject&, RectTransform* rt, const WalkState&) {
                if (rt)
                    if (auto* m = rt->part<RectMask2D>(UiPart::Mask); m && m->isActiveAndEnabled()) frame.PopClip();
            });
    }
}

void UISystem::DrawEachFrame(RenderFrame* frame, int order) {
    StopDrawing();
    if (frame) renderHook_ = rt_.AddHook(Phase::Render, [this, frame] { Render(*frame); }, order);
}

void UISystem::StopDrawing() {
    if (renderHook_) rt_.RemoveHook(renderHook_);
    renderHook_ = 0;
}

} // namespace engine::ui
