// Reading and building a level: from the file's text to the built level root, and
// the share of that spent reading the JSON, next to nlohmann-json parsing the same
// text alone. Run on the largest shipped level (when any is shipped) and on
// synthetic levels of 250 and 2,000 top-level records, to show how the cost grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelLoader.h"
#include "kit/shell/LevelPrefab.h"
#include "tests/level/LevelText.h"
#include "tests/storage/TempDir.h"

namespace {

constexpr int kBenchLevel = 9001;

// The largest file under the shipped levels folder, or empty.
std::string LargestShippedLevel(std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = engine::Resources::Root() / "levels";
    std::error_code ec;
    uintmax_t best = 0;
    fs::path bestPath;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.file_size() > best)
            best = e.file_size(), bestPath = e.path();
    if (bestPath.empty()) return {};
    name = bestPath.filename().string();
    std::ifstream in(bestPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A whole game composed headless over a scratch data folder and a scratch resource
// root holding the one level under test.
class Game {
public:
    explicit Game(const std::string& text) : savedLevel(engine::Log::Level()) {
        // The first level of the scratch game has no file; keep the report readable.
        engine::Log::SetLevel(engine::LogLevel::None);
        std::filesystem::create_directories(res.Path() / "levels");
        std::ofstream(res.Path() / "levels" / ("Level_" + std::to_string(kBenchLevel) + ".json")) << text;
        engine::Resources::SetRoot(res.Path());
        engine::Resources::ClearCache();
        engine::Paths::SetDataDir(data.Path());
        engine::PlayerPrefs::Open(data / "prefs.db");
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*runtime);
        app->Start(Trellan::GameApp::GameSceneIndex);
        runtime->Step(1.f / 60);
        loader = &app->sceneContext()->GetContainer().Resolve<::Game::LevelLoader>();
    }
    ~Game() {
        app.reset();
        runtime.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        engine::Log::SetLevel(savedLevel);
    }
    // Builds the level, answers whether it built; the root goes at the next frame.
    bool BuildOnce(benchmark::State& state) {
        Trellan::LevelPrefab* level = loader->LoadLevel(kBenchLevel);
        if (!level) return false;
        state.PauseTiming();
        engine::Destroy(&level->gameObject());
        runtime->Step(1.f / 60);
        state.ResumeTiming();
        return true;
    }
    engine::LogLevel savedLevel;
    testutil::TempDir res, data;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<Trellan::GameApp> app;
    ::Game::LevelLoader* loader = nullptr;
};

std::string TextFor(const benchmark::State& state, std::string& label) {
    if (state.range(0) > 0) {
        label = std::to_string(state.range(0)) + " records";
        return testutil::SyntheticLevel(int(state.range(0)));
    }
    std::string text = LargestShippedLevel(label);
    return text;
}

// Text to built root (reading included).
void BM_LevelTextToBuiltRoot(benchmark::State& state) {
    std::string label;
    const std::string text = TextFor(state, label);
    if (text.empty()) return state.SkipWithError("no shipped level files");
    Game game(text);
    for (auto _ : state)
        if (!game.BuildOnce(state)) return state.SkipWithError(game.loader->LastError().c_str());
    state.SetLabel(label + ", " + std::to_string(text.size()) + " bytes");
    state.counters["records"] = double(game.loader->TopLevelRecordCount());
}

// Reading alone: text to records.
void BM_LevelReadOnly(benchmark::State& state) {
    std::string label;
    const std::string text = TextFor(state, label);
    if (text.empty()) return state.SkipWithError("no shipped level files");
    for (auto _ : state) {
        ::Game::LevelReadResult r = ::Game::ReadLevelFile(text, "bench.json");
        if (!r.ok) return state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.container.SaveableObjectList.data());
    }
    state.SetLabel(label);
}

// nlohmann-json parsing the same text into a DOM, nothing else.
void BM_LevelNlohmannParseOnly(benchmark::State& state) {
    std::string label;
    const std::string text = TextFor(state, label);
    if (text.empty()) return state.SkipWithError("no shipped level files");
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j.size());
    }
    state.SetLabel(label);
}

} // namespace

// Argument 0: the largest shipped level; otherwise a synthetic level of that many records.
BENCHMARK(BM_LevelTextToBuiltRoot)->Arg(0)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelReadOnly)->Arg(0)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelNlohmannParseOnly)->Arg(0)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);
