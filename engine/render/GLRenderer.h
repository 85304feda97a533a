#pragma once
// OpenGL backend. Meshes are sorted by mesh, texture and material kind and drawn as
// instanced batches (model matrix, colour, emission and texture transform per
// instance), so hundreds of objects cost a few draw calls. Texts, sprites,
// particles and trails go through one quad batcher.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

class Window;

class GLRenderer final : public Renderer {
public:
    explicit GLRenderer(RenderAssets& assets);
    // Frees its GL objects, so destroy it while the window's context still exists.
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Needs the window's GL context current. Returns an error text, empty on success.
    std::string Init();
    // Draw into the window. Present shows the frame: where the window can show a part
    // of its back buffer, the frame is kept there and only what changed is shown;
    // elsewhere it is kept in a target of its own, copied over and swapped.
    void SetWindowTarget(Window* window);
    // Draw into an offscreen framebuffer of this size (screenshots, tests, benchmarks).
    bool SetOffscreenTarget(int width, int height);
    // A window target keeps its last frame: the 3D view is drawn again only when
    // something in it changed, the UI only inside the rectangle that changed, and
    // Present shows nothing new (no swap) for a frame that changed nothing. The 3D
    // view is multisampled in a target of its own. Offscreen targets keep frames this
    // way only when asked (the pictures are the same either way).
    void SetRetained(bool on);
    // Composes as a context without multisampled textures or a window that cannot
    // show parts must (OpenGL ES 3.0, EGL): resolved by blits, copied to the window
    // whole and swapped. For tests of those paths on a machine that has the others.
    void SetPlainPaths(bool on);
    // The samples of the window's 3D view; below 0 (the default) 4, or none under a
    // driver that draws on the CPU, where every sample is the CPU's work.
    void SetWindowSamples(int samples);
    glm::ivec2 TargetSize() const;
    // Drops every GL object and makes what it needs again (programs, buffers, the
    // offscreen target; meshes and textures on their next draw). After a lost context
    // (contextLost, with the new one current) the old names are forgotten, not deleted.
    std::string Rebuild(bool contextLost);

    void Begin() override;
    void Draw(const RenderFrame& frame) override;
    void Present() override;
    bool ReadPixels(Image& out) override;
    const RenderStats& Stats() const override { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

} // namespace engine
