// The start panel waiting for its tap, drawn into a window the way the game's window
// loop draws it at the idle rate: what an idle menu costs the battery. With
// LP_NUM_THREADS=0 a software driver draws on this thread too, so the CPU time (and a
// callgrind count) is the whole cost of a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/FramePacer.h"
#include "bench/ComposedGame.h"
#include "engine/input/Screen.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Graphics.h"

namespace {

// Apart, so a profiler can count these frames alone (callgrind --toggle-collect).
[[gnu::noinline]] void IdleFrame(engine::Runtime& rt, engine::GLRenderer& gl, float dt) {
    rt.Step(dt);
    gl.Present();
}

void BM_IdleStartPanelWindow(benchmark::State& state) {
    engine::Window window; // outlives the game, whose renderer draws into it
    engine::WindowOptions wo;
    wo.hidden = true;
    if (std::string e = window.Open(wo); !e.empty()) {
        state.SkipWithError(("no window: " + e).c_str());
        return;
    }
    engine::GLRenderer* gl = nullptr;
    std::string error;
    benchutil::ComposedGame game([&](engine::Runtime& rt) {
        auto& gfx = rt.Service<engine::Graphics>();
        const glm::ivec2 size = window.DrawableSize();
        gfx.SetTargetSize(size);
        rt.Service<engine::Screen>().SetResolution(size.x, size.y);
        auto renderer = std::make_unique<engine::GLRenderer>(gfx.assets());
        error = renderer->Init();
        if (!error.empty()) return;
        renderer->SetWindowTarget(&window);
        gl = renderer.get();
        gfx.SetRenderer(std::move(renderer));
    });
    if (!gl) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    engine::Runtime& rt = *game.rt;
    constexpr float kIdleStep = 1.f / float(app::FramePacer::kIdleFps);
    for (int i = 0; i < 90; ++i) { // the panel's entrance is over
        rt.Step(kIdleStep);
        gl->Present();
    }
    uint64_t pixels = 0, draws = 0, triangles = 0;
    for (auto _ : state) {
        IdleFrame(rt, *gl, kIdleStep);
        const engine::RenderStats& s = gl->Stats();
        pixels += s.redrawnPixels, draws += s.drawCalls, triangles += s.triangles;
    }
    const double n = double(state.iterations());
    state.counters["redrawn_px"] = double(pixels) / n;
    state.counters["draw_calls"] = double(draws) / n;
    state.counters["triangles"] = double(triangles) / n;
}
BENCHMARK(BM_IdleStartPanelWindow)->Unit(benchmark::kMillisecond)->Iterations(150);

} // namespace
