// Start-up art: the loading splash's gear drawn from its signed distance, one sample
// a pixel, next to the same gear from its inside test sampled 4x4 where an edge
// crosses a pixel (the old way), every built-in sprite drawn at once, the meta
// game's icons (upgrades, pass, skip-it ticket) and the gun's art (the evolve bar's
// era icons, the rate panel's arrow, the upgrade card's frame) made and drawn as when
// first shown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "game/meta/SkipIts.h"
#include "game/meta/Upgrades.h"
#include "game/meta/pass/PassUi.h"
#include "game/player/gun/GunHandsTemplate.h"

namespace {

using namespace engine;

constexpr int kSplash = 256;

void BM_SpriteArt_SplashFromDistance(benchmark::State& state) {
    for (auto _ : state) {
        Image img = SpriteLibrary::FromDistance(kSplash, [](float x, float y) { return sdf::Gear(x, y, 10, .48f, .40f, .14f); });
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_SpriteArt_SplashFromDistance)->Unit(benchmark::kMillisecond);

void BM_SpriteArt_SplashSupersampled(benchmark::State& state) {
    for (auto _ : state) {
        Image img = SpriteLibrary::Shape(kSplash, [](float x, float y) {
            const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
            const float outer = std::cos(std::atan2(dy, dx) * 10.f) > 0.f ? 0.48f : 0.40f;
            return r < outer && r > 0.14f;
        });
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_SpriteArt_SplashSupersampled)->Unit(benchmark::kMillisecond);

void BM_SpriteArt_AllBuiltins(benchmark::State& state) {
    for (auto _ : state) {
        SpriteLibrary lib;
        for (uint32_t s = 1; s < uint32_t(BuiltinSprite::Count); ++s)
            benchmark::DoNotOptimize(lib.Get(SpriteLibrary::Builtin(BuiltinSprite(s))).image.pixels.data());
    }
}
BENCHMARK(BM_SpriteArt_AllBuiltins)->Unit(benchmark::kMillisecond);

// A runtime of its own for each pass, made outside the timing, so every sprite is
// made and drawn afresh.
Graphics& FreshRuntime(benchmark::State& state, std::optional<Runtime>& rt) {
    state.PauseTiming();
    rt.reset();
    rt.emplace();
    Graphics& graphics = rt->Service<Graphics>();
    state.ResumeTiming();
    return graphics;
}

void BM_SpriteArt_MetaIcons(benchmark::State& state) {
    const char* upgrades[] = {"Range", "Capacity", "Evolve", "Income", "FireRate", "Damage"};
    const char* pass[] = {"coin", "ticket", "key", "power", "income", "gun2", "shot2", "shot3", "gold", "none"};
    std::optional<Runtime> rt;
    for (auto _ : state) {
        Graphics& graphics = FreshRuntime(state, rt);
        const SpriteLibrary& sprites = graphics.assets().sprites;
        for (const char* name : upgrades) benchmark::DoNotOptimize(sprites.Get(Game::UpgradeIcon(*rt, name)).image.pixels.data());
        for (const char* name : pass)
            benchmark::DoNotOptimize(sprites.Get(rt->Service<Game::PassIcons>().Get(name)).image.pixels.data());
        Game::SkipItsSettings skipIts;
        benchmark::DoNotOptimize(sprites.Get(skipIts.GetButtonIcon(graphics)).image.pixels.data());
    }
}
BENCHMARK(BM_SpriteArt_MetaIcons)->Unit(benchmark::kMillisecond);

void BM_SpriteArt_GunIconsArrowAndFrame(benchmark::State& state) {
    const int points[] = {0, 5, 6, 7, 8, 9, 10, 12}; // the shipped eras'
    std::optional<Runtime> rt;
    for (auto _ : state) {
        Graphics& graphics = FreshRuntime(state, rt);
        const SpriteLibrary& sprites = graphics.assets().sprites;
        for (int p : points)
            benchmark::DoNotOptimize(sprites.Get(Game::GunIconSprite(graphics, Game::GunIcon{p, Color::White()})).image.pixels.data());
        benchmark::DoNotOptimize(sprites.Get(Game::EvolveArrowSprite(*rt)).image.pixels.data());
        benchmark::DoNotOptimize(sprites.Get(Game::UpgradeFrame(*rt)).image.pixels.data());
    }
}
BENCHMARK(BM_SpriteArt_GunIconsArrowAndFrame)->Unit(benchmark::kMillisecond);

} // namespace
