#pragma once
// The debug-options panel on screen: a Dear ImGui window over the game that lists the
// options registry by category (ranged values as sliders, free values as number
// fields with step buttons, buttons as buttons). F1 opens and closes it; on a phone a
// third finger put down while two are held does. While open it runs in the Input
// phase, before the UI's event system, and takes every press that lands on it, so a
// press on the panel never reaches the game or the UI below. Its triangles go into the
// frame's overlay list, drawn after the UI.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderTypes.h"

struct ImGuiContext;

namespace engine {

class DebugOptionsRegistry;

class DebugPanel final : public RuntimeService {
public:
    static constexpr const char* kTitle = "Debug Options";

    explicit DebugPanel(Runtime& rt);
    ~DebugPanel() override;

    bool open() const { return open_; }
    void Open() { open_ = true; }
    void Close() { open_ = false; }
    void Toggle() { open_ = !open_; }

    // Screen pixels (y up) the window covered last frame; zero size while closed.
    float windowX() const { return window_[0]; }
    float windowY() const { return window_[1]; }
    float windowWidth() const { return window_[2]; }
    float windowHeight() const { return window_[3]; }
    // Vertices drawn last frame (0 while closed); tests read it.
    int lastVertexCount() const { return vertices_; }
    // Where the control of the option with this member name was last drawn, in screen
    // pixels (y up): x, y, width, height. False when it was not drawn.
    bool ItemRect(const std::string& name, float out[4]) const;

private:
    void Frame();
    void Draw();
    void Emit(struct RenderFrame& frame);
    void EnsureFont();

    Runtime& rt_;
    ImGuiContext* context_ = nullptr;
    int hook_ = 0, emitter_ = 0;
    bool open_ = false;
    bool built_ = false; // draw data of this frame is ready
    SpriteHandle font_;
    float fontScale_ = 0;
    float window_[4] = {0, 0, 0, 0};
    struct Placed {
        const struct DebugOption* option;
        float rect[4];
    };
    std::vector<Placed> placed_; // keeps its room between frames
    int vertices_ = 0;
};

} // namespace engine
