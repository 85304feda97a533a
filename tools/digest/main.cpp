// Plays the shipped ordinary levels headless with a fixed seed and prints one line
// per level (result, frames, shots, hits, money, a hash of the player's path and of
// the hits by tag) and a total.
// Two builds that print the same digest played the same game: compare a g++ build
// with a clang-over-libc++ one, or x86-64 with arm64.
//   gearrunner_digest [--levels N] [--seed S]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

constexpr int kFrameBudget = 60 * 90;

// FNV-1a over the bit patterns, so a one-ulp drift changes the hash.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Add(&bits, sizeof bits);
    }
    void Add(int v) { Add(&v, sizeof v); }
};

struct LevelDigest {
    const char* result = "timeout";
    int frames = 0, shots = 0, hits = 0;
    float money = 0, reward = 0;
    uint64_t path = 0;
};

LevelDigest Play(int level, uint32_t seed) {
    testutil::TempDir dir;
    engine::Paths::SetDataDir(dir.Path());
    engine::PlayerPrefs::Open(dir / "prefs.db");
    LevelDigest d;
    {
        engine::Runtime rt;
        rt.Service<engine::Random>().Seed(seed);
        Trellan::GameApp app(rt);
        app.Start(Trellan::GameApp::GameSceneIndex);
        rt.Step(playertest::RunDriver::kDt);
        auto& bus = app.project().Bus();
        bus.Subscribe<Trellan::OnLevelCompletedSignal>([&] { d.result = "completed"; });
        bus.Subscribe<Trellan::OnLevelFailedSignal>([&] { d.result = "failed"; });
        auto& container = app.project().GetContainer();
        container.Resolve<Trellan::LevelManager>().LoadLevel(level);
        rt.RunFrames(3, playertest::RunDriver::kDt);

        playertest::RunDriver driver(rt);
        Hash path;
        if (driver.Start()) {
            const auto weave = playertest::Weave(1.5f, 120);
            for (int i = 0; i < kFrameBudget && std::strcmp(d.result, "timeout") == 0; ++i) {
                driver.Run(1, weave);
                if (Game::PlayerBase* p = driver.Player()) {
                    const engine::Vector3 at = p->transform().position();
                    path.Add(at.x), path.Add(at.y), path.Add(at.z);
                }
            }
            // The completed panel draws the level reward: a few more frames let it.
            rt.RunFrames(5, playertest::RunDriver::kDt);
        } else {
            d.result = "no-player";
        }
        auto& wallet = container.Resolve<Trellan::CurrencyManager>();
        d.frames = driver.report().frames;
        d.shots = driver.report().shots;
        for (const auto& [tag, n] : driver.report().hitsByTag) {
            if (n == 0) continue; // a tag the driver made room for but nothing hit
            d.hits += n;
            path.Add(tag.data(), tag.size()), path.Add(n);
        }
        d.money = wallet.Get(Trellan::CurrencyType::Money);
        d.reward = wallet.GetLevelCompleteRewardMoney();
        d.path = path.h;
        rt.Shutdown();
    }
    engine::PlayerPrefs::Close();
    return d;
}

bool ParseArg(const char* s, unsigned& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

} // namespace

int main(int argc, char** argv) {
    unsigned levels = 30, seed = 42;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--levels") == 0 && hasValue && ParseArg(argv[i + 1], levels) && levels > 0) ++i;
        else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && ParseArg(argv[i + 1], seed)) ++i;
        else {
            std::fprintf(stderr, "usage: gearrunner_digest [--levels N] [--seed S]\n");
            return 2;
        }
    }
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    Hash total;
    for (int level = 1; level <= int(levels); ++level) {
        const LevelDigest d = Play(level, seed);
        std::printf("level %2d %-9s frames %4d shots %4d hits %4d money %.9g reward %.9g hash %016llx\n", level,
                    d.result, d.frames, d.shots, d.hits, double(d.money), double(d.reward), static_cast<unsigned long long>(d.path));
        total.Add(d.result, std::strlen(d.result));
        total.Add(d.frames), total.Add(d.shots), total.Add(d.hits), total.Add(d.money), total.Add(d.reward);
        total.Add(&d.path, sizeof d.path);
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(total.h));
    return 0;
}
