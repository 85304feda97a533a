/*
 * Opens a hidden window, starts a GL renderer on it and draws frames into an offscreen target for
 * reading back or saving. The renderer moves into renderer_ only once every step has succeeded, so
 * Capture needs just a null check.
 */
#include "engine/render/Offscreen.h"

namespace engine {

std::string OffscreenRenderer::Open(RenderAssets& assets, int width, int height) {
    // Dropped first, so a failed reopening leaves Capture returning false instead of drawing with
    // the old renderer.
    renderer_.reset();
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    o.width = width;
    o.height = height;
    std::string error = window_.Open(o);
    if (!error.empty()) return error;
    auto renderer = std::make_unique<GLRenderer>(assets);
    error = renderer->Init();
    if (!error.empty()) return error;
    if (!renderer->SetOffscreenTarget(width, height)) return "cannot make an offscreen framebuffer";
    renderer_ = std::move(renderer);
    return {};
}

bool OffscreenRenderer::Capture(const RenderFrame& frame, Image& out) {
    if (!renderer_) return false;
    renderer_->Begin();
    renderer_->Draw(frame);
    bool ok = renderer_->ReadPixels(out);
    renderer_->Present();
    return ok;
}

std::string OffscreenRenderer::CapturePng(const RenderFrame& frame, const std::string& path) {
    if (!Capture(frame, image_)) return "nothing rendered";
    std::string error;
    if (!WritePng(image_, path, &error)) return error;
    return {};
}

} // namespace engine
