#pragma once
// The renderer seam: the scene side fills a RenderFrame and hands it over; the GL
// backend draws it, the null backend (headless runs, tests) draws nothing, so the
// frame loop does not build frames for it.
#include <cstdint>

#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Sprite.h"

namespace engine {

// The asset libraries a renderer resolves handles against. Fonts must be loaded
// (FontLibrary::LoadDefaults) before texts can be measured or drawn.
struct RenderAssets {
    MeshLibrary meshes;
    SpriteLibrary sprites;
    FontLibrary fonts;
};

struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t meshDraws = 0;    // mesh instances submitted (after layer culling)
    uint32_t meshBatches = 0;  // instanced calls they were merged into
    uint32_t quads = 0;        // UI, text, particle and trail quads
    uint32_t triangles = 0;
    uint32_t frames = 0;       // Present calls since creation
    // Frames that keep their last pictures (GLRenderer::SetRetained) draw only what changed:
    uint32_t redrawnPixels = 0; // target pixels drawn again this frame
    bool sceneKept = false;     // the 3D view is the last frame's
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame on the current target; resets the per-frame stats.
    virtual void Begin() = 0;
    // Draws one view; may be called more than once per frame (e.g. a preview into a
    // viewport after the main view).
    virtual void Draw(const RenderFrame& frame) = 0;
    // Shows the frame (window) or finishes it (offscreen).
    virtual void Present() = 0;
    // Reads the current target back, rows top to bottom. For a window call it before
    // Present; an offscreen target keeps its pixels after Present too.
    virtual bool ReadPixels(Image& out) = 0;
    virtual const RenderStats& Stats() const = 0;
    // False when drawing shows nothing, so the scene need not build its frames.
    virtual bool DrawsFrames() const { return true; }
};

class NullRenderer final : public Renderer {
public:
    void Begin() override { uint32_t f = stats_.frames; stats_ = {}; stats_.frames = f; }
    void Draw(const RenderFrame& frame) override { stats_.meshDraws += uint32_t(frame.meshes.size()); }
    void Present() override { ++stats_.frames; }
    bool ReadPixels(Image&) override { return false; }
    const RenderStats& Stats() const override { return stats_; }
    bool DrawsFrames() const override { return false; }

private:
    RenderStats stats_;
};

} // namespace engine
