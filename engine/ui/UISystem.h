#pragma once
// The runtime's screen UI: the canvas registry, layout passes, hit testing and
// drawing into a RenderFrame. Drawing and hit testing walk each root canvas in
// sibling order (later siblings draw over earlier ones and are hit first); canvases
// go by sortingOrder.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/HookOrder.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Canvas.h"

namespace engine {
struct RenderAssets;
}

namespace engine::ui {

class LayoutDriver;

class UISystem final : public RuntimeService {
public:
    explicit UISystem(Runtime& rt) : rt_(rt) {}
    ~UISystem() override;

    // Sprites (for aspect) and fonts (for text measuring); without them texts keep
    // their set size and layouts see no text sizes.
    void SetAssets(const RenderAssets* assets);
    const RenderAssets* assets() const { return assets_; }

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    uint64_t NextCanvasOrder() { return ++canvasOrder_; }
    // Enabled root canvases, lowest drawn first.
    const std::vector<Canvas*>& SortedCanvases();

    // Layout groups and size fitters, while enabled.
    void Register(LayoutDriver* d);
    void Unregister(LayoutDriver* d);
    // Lays out again, under the enabled root canvases, the groups and fitters marked
    // dirty since their last pass (LayoutDriver::MarkDirty: by a rect's setters, a
    // group's, fitter's, element's or graphic's layout settings, a text, a sprite,
    // children added, removed, reordered or (de)activated, a part switched, a canvas
    // switched on or resized, the assets). Each is laid out with the groups it stands
    // in; a frame where nothing was marked looks at no layout. A driver marked while
    // it stands under no enabled root canvas waits: the canvas marks it when it comes on.
    void RebuildLayouts();
    // Subtrees laid out by RebuildLayouts so far.
    uint64_t layoutRebuilds() const { return layoutRebuilds_; }
    // Dirty groups and fitters RebuildLayouts has looked at so far.
    uint64_t layoutsLookedAt() const { return layoutsLookedAt_; }

    // The topmost raycast target under a screen point (pixels, y up), or null.
    GameObject* Raycast(Vector2 screenPoint);
    // Every raycast target under the point, topmost first (out is cleared first).
    void RaycastAll(Vector2 screenPoint, std::vector<GameObject*>& out);

    // Appends the UI of this frame to frame.ui, scaled from the screen to a target of
    // targetSize pixels (the screen's size when zero). Rebuilds layouts first.
    void Render(RenderFrame& frame, Vector2 targetSize = Vector2(0));
    // Calls Render(*frame) in every Render phase until StopDrawing or destruction.
    void DrawEachFrame(RenderFrame* frame, int order = hook_order::kUi);
    void StopDrawing();

private:
    friend class LayoutDriver;
    // True when the driver stands under an enabled root canvas.
    static bool LaidOut(const LayoutDriver& d);

    Runtime& rt_;
    const RenderAssets* assets_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    uint64_t canvasOrder_ = 0;
    int renderHook_ = 0;
    std::vector<LayoutDriver*> drivers_;
    std::vector<LayoutDriver*> dirty_;
    // The screen's size at the last pass: a new one resizes every canvas.
    int screenWidth_ = -1, screenHeight_ = -1;
    // Scratch of one layout pass.
    std::vector<Transform*> layoutRoots_;
    uint64_t layoutRebuilds_ = 0;
    uint64_t layoutsLookedAt_ = 0;
};

} // namespace engine::ui
