// levelgen: writes the game's level files (and their two lists) from the seeded
// designer, through the game's own level writer.
//
//   levelgen --out resources/levels [--lists resources/settings] [--levels 30] [--days 31]
//
// Refuses to write anything when a placement falls off the road or a record kind
// would be used by fewer than two levels of the set.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/world/levelfile/LevelFileWriter.h"
#include "game/world/levelfile/LevelTypes.h"
#include "game/world/levelfile/RoadKinds.h"
#include "tools/levelgen/Generator.h"

namespace fs = std::filesystem;

namespace {

// Exit code 2 marks a bad command line; refused designs and failed writes return 1 from main
// instead.
int Usage() {
    std::fputs("usage: levelgen --out DIR [--lists DIR] [--levels N] [--days N]\n", stderr);
    return 2;
}

// Adds the kind of `r`, then recurses into the records it holds, so a group counts along with its
// contents at any depth. The set keeps one entry per kind however often it occurs.
void CountKinds(const Game::SaveableLevelObject& r, std::set<int>& kinds) {
    kinds.insert(int(r.Type));
    std::vector<const Game::SaveableLevelObject*> nested;
    r.CollectNested(nested);
    for (const auto* n : nested) CountKinds(*n, kinds);
}

// Replaces the whole file; binary mode keeps "\n" as written on every platform. If the file can't
// be opened, the insertion does nothing and the result is false. Directories are not created here.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

} // namespace

int main(int argc, char** argv) {
    fs::path out, lists;
    int levels = 30, days = 31;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so one in last place is an error, whatever its name.
        if (i + 1 >= argc) return Usage();
        if (a == "--out") out = argv[++i];
        else if (a == "--lists") lists = argv[++i];
        else if (a == "--levels") levels = std::atoi(argv[++i]);
        else if (a == "--days") days = std::atoi(argv[++i]);
        else return Usage();
    }
    // atoi gives 0 for text that is not a number, so such a value for either count is turned away
    // here too.
    if (out.empty() || levels < 3 || days < 1 || days > 31) return Usage();

    levelgen::Designer designer;
    std::vector<std::pair<int, std::string>> files;
    // Indexed by kind number; counts levels, not records: a level with three records of one kind
    // adds 1.
    std::vector<int> levelsUsing(Game::kLevelObjectTypeCount, 0);
    for (const levelgen::LevelPlan& plan : levelgen::ShippedPlans(levels, days)) {
        Game::LevelSaveContainer level = designer.Design(plan);
        std::set<int> kinds;
        for (const auto& r : level.SaveableObjectList) CountKinds(*r, kinds);
        for (int k : kinds)
            if (k >= 0 && k < Game::kLevelObjectTypeCount) ++levelsUsing[size_t(k)];
        // The text stays in memory until the checks below have passed, so a refused set leaves
        // existing files untouched.
        files.emplace_back(plan.number, Game::WriteLevelJson(level));
    }
    if (!designer.PlacementError().empty()) {
        std::fprintf(stderr, "levelgen: %s\n", designer.PlacementError().c_str());
        return 1;
    }
    // The loop runs on after a failure so that one run reports every kind that falls short.
    bool covered = true;
    for (const Game::RoadKind& row : Game::RoadKinds()) {
        if (!row.record) continue; // never stored: None and the mini-game copy its manager makes
        const int k = int(row.kind);
        if (levelsUsing[size_t(k)] < 2) {
            std::fprintf(stderr, "levelgen: kind %d (%s) is used by %d level(s); every kind needs two\n", k,
                         std::string(row.name).c_str(), levelsUsing[size_t(k)]);
            covered = false;
        }
    }
    if (!covered) return 1;

    std::error_code ec;
    // With an error code this call doesn't throw; a directory that could not be made shows up as a
    // failed write below.
    fs::create_directories(out, ec);
    for (const auto& [number, text] : files) {
        if (!WriteText(out / Game::LevelFileName(number), text)) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", (out / Game::LevelFileName(number)).c_str());
            return 1;
        }
    }
    // Level names run from 1 to `levels`, so 3 gives Level_1 to Level_3; calendar entries are
    // objects such as {"day": 1}.
    if (!lists.empty()) {
        nlohmann::json container{{"Levels", nlohmann::json::array()}, {"folderPath", "Levels/JSON"}};
        for (int n = 1; n <= levels; ++n) container["Levels"].push_back("Level_" + std::to_string(n));
        nlohmann::json calendar{{"Levels", nlohmann::json::array()}};
        for (int d = 1; d <= days; ++d) calendar["Levels"].push_back({{"day", d}});
        if (!WriteText(lists / "LevelContainer.json", container.dump(1) + "\n") ||
            !WriteText(lists / "CalendarRepository.json", calendar.dump(1) + "\n")) {
            std::fprintf(stderr, "levelgen: cannot write the level lists in %s\n", lists.c_str());
            return 1;
        }
    }
    std::printf("levelgen: wrote %zu level files to %s\n", files.size(), out.c_str());
    // The summary starts at kind 1 and leaves out kinds that no level uses.
    for (int k = 1; k < Game::kLevelObjectTypeCount; ++k)
        if (levelsUsing[size_t(k)] > 0)
            std::printf("  kind %2d %-26s in %2d levels\n", k,
                        std::string(Game::LevelObjectTypeName(Game::LevelObjectTypes(k))).c_str(), levelsUsing[size_t(k)]);
    return 0;
}
