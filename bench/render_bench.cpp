// Offscreen frame cost on this machine's GL: 500 lit boxes and 200 world labels
// over a road, at the phone's portrait size. Skips when no GL context can be made.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/render/GL.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Offscreen.h"

namespace {

using namespace engine;

struct GlSetup {
    RenderAssets assets;
    OffscreenRenderer offscreen;
    GLRenderer* renderer = nullptr;
    std::string error;

    GlSetup() {
        error = assets.fonts.LoadDefaults();
        if (error.empty()) error = offscreen.Open(assets, 540, 960);
        if (error.empty()) renderer = &offscreen.Renderer();
    }
};

GlSetup& Gl() {
    static GlSetup setup;
    return setup;
}

void FillScene(RenderFrame& f, int boxes, int labels) {
    f.Clear();
    f.camera.LookAt({0, 6, -8}, {0, 0, 12});
    f.camera.SetPerspective(60, 540.f / 960.f, 0.1f, 200);
    Material road;
    road.color = Color::Hex(0x707070);
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube),
              glm::scale(glm::translate(glm::mat4(1), {0, -0.05f, 50}), {8, 0.1f, 120}), road);
    Material box;
    for (int i = 0; i < boxes; ++i) {
        box.color = Color(0.3f + 0.7f * float(i % 7) / 6.f, 0.2f + 0.6f * float(i % 5) / 4.f, 0.3f, 1);
        glm::mat4 m = glm::translate(glm::mat4(1), {float(i % 10) * 0.8f - 3.6f, 0.3f, float(i / 10) * 2.f});
        m = glm::rotate(m, float(i) * 0.1f, {0, 1, 0});
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::scale(m, glm::vec3(0.5f)), box);
    }
    char text[16];
    for (int i = 0; i < labels; ++i) {
        std::snprintf(text, sizeof text, "%d", 10 + i * 7);
        f.AddLabel(text, {float(i % 10) * 0.8f - 3.6f, 1.f, float(i / 10) * 5.f}, 0.4f, Color::White());
    }
    f.AddRect({20, 40, 500, 80}, Color::Hex(0x2040E0), SpriteLibrary::Builtin(BuiltinSprite::RoundedRect)).sliced = true;
    f.AddText("Level 12", {20, 40, 500, 80}, 40, Color::White());
}

// One frame drawn and finished, so the rasterising counts too, not only the submission.
void DrawFinished(GLRenderer& r, const RenderFrame& f) {
    r.Begin();
    r.Draw(f);
    r.Present();
    glFinish();
}

// A kept-frame run's figure, and the renderer back to drawing in full.
void EndKept(benchmark::State& state, GLRenderer& r) {
    state.counters["redrawn_pixels"] = r.Stats().redrawnPixels;
    r.SetRetained(false);
}

void BM_RenderBoxesAndLabels(benchmark::State& state) {
    GlSetup& gl = Gl();
    if (!gl.error.empty()) {
        state.SkipWithError(("no GL: " + gl.error).c_str());
        return;
    }
    RenderFrame frame;
    FillScene(frame, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) DrawFinished(*gl.renderer, frame);
    const RenderStats& s = gl.renderer->Stats();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["mesh_batches"] = s.meshBatches;
    state.counters["quads"] = s.quads;
}
BENCHMARK(BM_RenderBoxesAndLabels)->Args({500, 200})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene while only a small UI rect moves, as on a waiting panel: drawn in
// full each frame (0) or kept, drawing again only the rect that changed (1).
void BM_RenderMovingUiRect(benchmark::State& state) {
    GlSetup& gl = Gl();
    if (!gl.error.empty()) {
        state.SkipWithError(("no GL: " + gl.error).c_str());
        return;
    }
    RenderFrame frame;
    FillScene(frame, 500, 200);
    UiItem& dot = frame.AddRect({100, 400, 60, 60}, Color::Hex(0xF08020), SpriteLibrary::Builtin(BuiltinSprite::Circle));
    gl.renderer->SetRetained(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        dot.rect.x = 100.f + float(step++ % 200);
        DrawFinished(*gl.renderer, frame);
    }
    EndKept(state, *gl.renderer);
}
BENCHMARK(BM_RenderMovingUiRect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene on a road whose nearest-sampled cross stripes scroll as the belt's
// do at the idle panel's 30 frames a second: drawn in full each frame (0) or kept,
// drawing again only the bands the stripes' edges crossed (1).
void BM_RenderScrollingBelt(benchmark::State& state) {
    GlSetup& gl = Gl();
    if (!gl.error.empty()) {
        state.SkipWithError(("no GL: " + gl.error).c_str());
        return;
    }
    static const SpriteHandle stripes = [&] {
        Sprite s;
        s.image = Image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t v = (y / 8) % 2 ? 255 : 200;
                s.image.Set(x, y, {v, v, v, 255});
            }
        s.smooth = false;
        return gl.assets.sprites.Add(std::move(s));
    }();
    RenderFrame frame;
    FillScene(frame, 500, 200);
    Material& road = frame.meshes[0].material;
    road.texture = stripes;
    road.textureTiling = {1, 30};
    gl.renderer->SetRetained(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        road.textureOffset.y = -std::fmod(float(step++) * 0.25f / 30.f, 1.f);
        DrawFinished(*gl.renderer, frame);
    }
    EndKept(state, *gl.renderer);
}
BENCHMARK(BM_RenderScrollingBelt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Filling the frame each tick as the scene side would, without drawing it.
void BM_FillRenderFrame(benchmark::State& state) {
    RenderFrame frame;
    for (auto _ : state) {
        FillScene(frame, 500, 200);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
}
BENCHMARK(BM_FillRenderFrame)->Unit(benchmark::kMicrosecond);

// The UI layout measures text headless.
void BM_MeasureWrappedText(benchmark::State& state) {
    static FontLibrary fonts;
    static std::string error = fonts.LoadDefaults();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const Font& f = fonts.Get(FontLibrary::Builtin(BuiltinFont::Regular));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.MeasureWrapped("Watch a video to double the money you collected", 28, 300));
}
BENCHMARK(BM_MeasureWrappedText);

} // namespace
