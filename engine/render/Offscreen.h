#pragma once
// Rendering without a visible window: a hidden window's GL context plus a GL
// renderer drawing into a framebuffer of a fixed size. Serves --screenshot runs,
// tests and benchmarks; works under Xvfb and, with no display at all, through
// SDL's offscreen driver on EGL.
#include <memory>
#include <string>

#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"

namespace engine {

class OffscreenRenderer {
public:
    // Returns an error text, empty on success. The assets must outlive this object.
    std::string Open(RenderAssets& assets, int width, int height);
    bool IsOpen() const { return renderer_ != nullptr; }
    GLRenderer& Renderer() { return *renderer_; }
    Window& GetWindow() { return window_; }

    // Draws one frame and reads it back (rows top to bottom).
    bool Capture(const RenderFrame& frame, Image& out);
    // Draws one frame and writes it as a PNG; returns an error text, empty on success.
    std::string CapturePng(const RenderFrame& frame, const std::string& path);

private:
    Window window_;
    std::unique_ptr<GLRenderer> renderer_;
    Image image_;
};

} // namespace engine
