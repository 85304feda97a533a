// Cost of one saved value, against SQLite doing the same single-row write by hand.
// The files live on the same disk as the data folder (GR_DATA_DIR, else the system
// temp folder); wall time, since the cost is the fsync.
#include "kit/shell/SaveManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ScratchDir {
public:
    ScratchDir() {
        const char* env = std::getenv("GR_DATA_DIR");
        auto base = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(base);
        std::string pattern = (base / "save-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void BM_SaveManagerSaveInt(benchmark::State& state) {
    ScratchDir dir;
    Trellan::SaveManager save(dir / "save.db");
    int32_t i = 0;
    save.Save(Trellan::SaveKeys::Level, i);
    for (auto _ : state)
        if (!save.Save(Trellan::SaveKeys::Level, ++i)) state.SkipWithError("save failed");
}

// The same store with an fsync per commit (survives power loss too).
void BM_SaveFileSetIntPowerDurable(benchmark::State& state) {
    ScratchDir dir;
    engine::SaveFile file(dir / "save.db", engine::SaveDurability::Power);
    int32_t i = 0;
    file.SetInt("Level", i);
    for (auto _ : state)
        if (!file.SetInt("Level", ++i)) state.SkipWithError("save failed");
}

void BM_SaveManagerLoadInt(benchmark::State& state) {
    ScratchDir dir;
    Trellan::SaveManager save(dir / "save.db");
    save.Save(Trellan::SaveKeys::Level, 7);
    for (auto _ : state) benchmark::DoNotOptimize(save.Load(Trellan::SaveKeys::Level, 1));
}

// Plain SQLite: one row replaced in its own BEGIN/COMMIT with reused statements.
// mode 0: SQLite's defaults (rollback journal, synchronous=FULL); 1: WAL with
// synchronous=NORMAL (the store's default); 2: WAL with synchronous=FULL.
void BM_SqliteReplaceOneRow(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir / "plain.db").c_str(), &db);
    if (state.range(0) == 1) sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (state.range(0) == 2) sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID", nullptr, nullptr, nullptr);
    sqlite3_stmt *begin = nullptr, *put = nullptr, *commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t(k, v) VALUES('Level', ?1)", -1, &put, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_int(put, 1, ++i);
        sqlite3_step(put);
        sqlite3_reset(put);
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(put);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}

constexpr int kReps = 9;
BENCHMARK(BM_SaveManagerSaveInt)->UseRealTime()->Repetitions(kReps)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveFileSetIntPowerDurable)->UseRealTime()->Repetitions(kReps)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveManagerLoadInt)->Repetitions(kReps)->ReportAggregatesOnly(true);
BENCHMARK(BM_SqliteReplaceOneRow)
    ->ArgName("mode")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);

} // namespace
