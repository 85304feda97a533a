// The start panel waiting for its tap, drawn into a window the way the game's window
// loop draws it at the idle rate: what an idle menu costs the battery. With
// LP_NUM_THREADS=0 a software driver draws on this thread too, so the CPU time (and a
// callgrind count) is the whole cost of a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/FramePacer.h"
#include "app/GameApp.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Graphics.h"
#include "engine/input/Screen.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/storage/TempDir.h"

namespace {

// Apart, so a profiler can count these frames alone (callgrind --toggle-collect).
[[gnu::noinline]] void IdleFrame(engine::Runtime& rt, engine::GLRenderer& gl, float dt) {
    rt.Step(dt);
    gl.Present();
}

void BM_IdleStartPanelWindow(benchmark::State& state) {
    testutil::TempDir dir;
    engine::Paths::SetDataDir(dir.Path());
    engine::PlayerPrefs::Open(dir / "prefs.db");
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    engine::Resources::ClearCache();
    {
        engine::Window window;
        engine::WindowOptions wo;
        wo.hidden = true;
        if (std::string e = window.Open(wo); !e.empty()) {
            state.SkipWithError(("no window: " + e).c_str());
            return;
        }
        engine::Runtime rt;
        auto app = std::make_unique<Trellan::GameApp>(rt);
        auto& gfx = rt.Service<engine::Graphics>();
        const glm::ivec2 size = window.DrawableSize();
        gfx.SetTargetSize(size);
        rt.Service<engine::Screen>().SetResolution(size.x, size.y);
        auto renderer = std::make_unique<engine::GLRenderer>(gfx.assets());
        if (std::string e = renderer->Init(); !e.empty()) {
            state.SkipWithError(("no GL: " + e).c_str());
            return;
        }
        renderer->SetWindowTarget(&window);
        engine::GLRenderer* gl = renderer.get();
        gfx.SetRenderer(std::move(renderer));
        app->Start(Trellan::GameApp::GameSceneIndex);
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
        gfx.SetRenderer(nullptr);
        app.reset();
    }
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_IdleStartPanelWindow)->Unit(benchmark::kMillisecond)->Iterations(150);

} // namespace
