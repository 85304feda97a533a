/*
 * Checks level files from the command line by really building them with the game's own loader.
 * Each file is read under a size cap, parsed, scanned for zero scales, counted by kind and then
 * built in a headless game whose saves live in a scratch folder. One game instance serves all the
 * files, so every build has to clean up its level, staged file and resource cache before the next.
 * Results are printed file by file as text or JSON, and a failure in one file does not stop the
 * rest. Exit codes are 0 for success, 1 for a failed file or missing scratch folder, and 2 for
 * wrong usage.
 */
#include "app/LevelsCommand.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelLoader.h"
#include "game/world/levelfile/LevelTypes.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Simulated seconds per runtime step: the bench advances the game by hand at 60 steps a second,
// without waiting in real time.
constexpr float kStep = 1.f / 60;

// What is known about one file. Fields are filled as the checks proceed, so a file that fails to
// build still has its counts and warnings, while an unreadable one has only its name and error.
// The map is ordered, which makes kinds print in ascending number.
struct FileReport {
    std::string file;
    std::string error; // empty when ok
    std::vector<std::string> warnings;
    int topLevel = 0;
    std::map<int, int> kinds;
};

// Adds a record and everything nested under it to the tally. A kind 5 record holding two of kind 7
// adds one to kinds[5] and two to kinds[7].
void CountKinds(const Game::SaveableLevelObject& r, std::map<int, int>& kinds, std::vector<const Game::SaveableLevelObject*>& scratch) {
    ++kinds[int(r.Type)];
    scratch.clear();
    r.CollectNested(scratch);
    // Copied because the recursive calls clear and refill the same scratch vector, which would
    // invalidate a loop running over it.
    const std::vector<const Game::SaveableLevelObject*> nested = scratch;
    for (const auto* n : nested)
        if (n) CountKinds(*n, kinds, scratch);
}

// The level number in a name like ".../Level_12.json"; 1 for any other name (the
// number only names the built root).
int LevelNumberOf(const fs::path& file) {
    const std::string stem = file.stem().string();
    // Needs the prefix and one to six digits: size 6 is the bare prefix, and 12 is the prefix plus
    // six digits. The limit keeps n at 999999 or less, so it can't overflow an int.
    if (stem.rfind("Level_", 0) != 0 || stem.size() == 6 || stem.size() > 12) return 1;
    int n = 0;
    for (char c : stem.substr(6)) {
        if (c < '0' || c > '9') return 1;
        // For "Level_12", n goes from 0 to 1 to 12.
        n = n * 10 + (c - '0');
    }
    // "Level_0" and "Level_000" also end up as 1.
    return n > 0 ? n : 1;
}

// Only a regular file of at most the level cap is read: a FIFO would block for ever
// and a device such as /dev/zero never ends. The checks are made on the opened file,
// so nothing swapped in after a look at the name gets through.
std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& problem) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer, before fstat can
    // reject it. O_NOCTTY stops a terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::string("cannot be opened: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return below, the error paths included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        problem = "is a directory, not a level file";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        return std::nullopt;
    }
    // Rejects an oversized file before the buffer is allocated and read; the count after the loop
    // covers growth since this check.
    if (uintmax_t(st.st_size) > Game::kMaxLevelFileBytes) {
        problem = "is " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(Game::kMaxLevelFileBytes) + " a level may have";
        return std::nullopt;
    }
    // Reads one byte past the cap, so a file still growing is caught too.
    std::string text(Game::kMaxLevelFileBytes + 1, '\0');
    size_t got = 0;
    // A read may deliver less than asked, so it repeats until end of file or a full buffer. An
    // interrupted read is tried again and is not an error.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    // Only true if the extra byte was filled, so a file of exactly the cap still passes.
    if (got > Game::kMaxLevelFileBytes) {
        problem = "is more than the " + std::to_string(Game::kMaxLevelFileBytes) + " bytes a level may have";
        return std::nullopt;
    }
    text.resize(got);
    return text;
}

// A record at scale 0 in any axis is invisible, and whatever sits under it collapses.
void WarnZeroScales(const Game::SaveableLevelObjectList& records, const std::string& file,
                    std::vector<std::string>& warnings) {
    struct Item {
        const Game::SaveableLevelObject* record;
        std::string where;
    };
    // An explicit stack replaces recursion, so deep nesting can't exhaust the call stack here.
    // Entries are pushed last to first and popped in file order: record 0, then 0.0 and 0.1, then
    // record 1.
    std::vector<Item> stack;
    for (size_t i = records.size(); i-- > 0;)
        if (records[i]) stack.push_back({records[i].get(), "record " + std::to_string(i)});
    std::vector<const Game::SaveableLevelObject*> nested;
    while (!stack.empty()) {
        Item it = std::move(stack.back());
        stack.pop_back();
        const Game::Scale& s = it.record->TransformVariables.Scale;
        std::string axes;
        // Collects the axes in X, Y, Z order; zero in X and Z gives "X, Z". Negative zero compares
        // equal to 0 and is reported too.
        for (auto [axis, v] : {std::pair{'X', s.X}, std::pair{'Y', s.Y}, std::pair{'Z', s.Z}})
            if (v == 0) axes += axes.empty() ? std::string(1, axis) : std::string(", ") + axis;
        if (!axes.empty()) {
            const std::string name(Game::LevelObjectTypeName(it.record->Type));
            warnings.push_back(file + ": " + it.where + " (kind " + std::to_string(int(it.record->Type)) +
                               (name.empty() ? "" : " " + name) + ") has scale 0 in " + axes +
                               "; it and everything under it will not show");
        }
        nested.clear();
        it.record->CollectNested(nested);
        // The index is extended with a dot per level, so "record 2.0.1" is the second child of the
        // first child of record 2.
        for (size_t i = nested.size(); i-- > 0;)
            if (nested[i]) stack.push_back({nested[i], it.where + "." + std::to_string(i)});
    }
}

// A scratch folder for the validator's save files and the level text under test,
// removed on the way out.
class ScratchDir {
public:
    // mkdtemp replaces the X's in the buffer and creates the folder. On failure path_ stays empty,
    // which the caller has to check before use.
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "gearrunner-levels-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor;
        // leftovers are then simply left behind.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The composed game with its game scene loaded; levels are built by its own loader.
class Bench {
public:
    // The data folder and preferences are redirected before the runtime and game exist, so that
    // start-up already works on the scratch copies and not on the player's own.
    explicit Bench(const fs::path& scratch) : scratch_(scratch) {
        engine::Paths::SetDataDir(scratch / "data");
        engine::PlayerPrefs::Open(scratch / "data" / "prefs.db");
        runtime_ = std::make_unique<engine::Runtime>();
        game_ = std::make_unique<Trellan::GameApp>(*runtime_);
        game_->Start(Trellan::GameApp::GameSceneIndex);
        runtime_->Step(kStep);
        // Let the game finish building its own current level, then clear it away: it
        // is not one under test.
        auto& levels = game_->project().GetContainer().Resolve<Trellan::LevelManager>();
        // Bounded at 30 steps, half a second of game time, so a level that stays pending can't
        // hang the command.
        for (int i = 0; i < 30 && levels.IsBuildPending(); ++i) runtime_->Step(kStep);
        if (auto* ctx = game_->sceneContext()) {
            // Borrowed from the scene's container, so it is valid only while this game scene stays
            // loaded. Without a scene context it stays null, and Build reports that.
            loader_ = &ctx->GetContainer().Resolve<Game::LevelLoader>();
            for (engine::GameObject* go : runtime_->activeScene()->rootObjects())
                if (go->GetComponent<Trellan::LevelPrefab>()) engine::Destroy(go);
            // One more step lets the destroyed roots go before the first file is built.
            runtime_->Step(kStep);
        }
    }
    // The game goes before the runtime because its destructor still calls into it. The preferences
    // close after both, and the resource root and cache are reset since they are shared beyond
    // this object.
    ~Bench() {
        game_.reset();
        runtime_.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }

    // Builds the text as level `number` through the loader; the loader's error, or empty.
    std::string Build(const std::string& text, int number) {
        // Without a loader, each file gets this as its error instead of a crash.
        if (!loader_) return "the game scene has no level loader";
        const fs::path root = scratch_ / "resources";
        std::error_code ec;
        fs::create_directories(root / "levels", ec);
        // The loader takes a number, not a path, so the text is staged under the name it will look
        // for. Different inputs can share a number, for example all those without one in their
        // name, and truncation makes each replace the last.
        const fs::path file = root / "levels" / Game::LevelFileName(number);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out) return "cannot stage the file for the loader";
        }
        engine::Resources::SetRoot(root);
        // Without this, a second file with the same number could be served from the text cached
        // for the first.
        engine::Resources::ClearCache();
        Trellan::LevelPrefab* level = loader_->LoadLevel(number);
        // Taken before the clean-up below, while it still describes this load.
        std::string error = level ? std::string() : loader_->LastError();
        if (level) engine::Destroy(&level->gameObject());
        runtime_->Step(kStep); // the built (or half-built) root goes
        fs::remove(file, ec);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        // A null level counts as a failure even if the loader left no message, so an empty result
        // always means the level was built.
        return error.empty() && !level ? "the level could not be built" : error;
    }

private:
    fs::path scratch_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<Trellan::GameApp> game_;
    Game::LevelLoader* loader_ = nullptr;
};

// The loader names the staged file ("Level_3.json: ..."); the report names the file given.
std::string NameTheGivenFile(std::string error, int number, const std::string& given) {
    // With number 3 and given "maps/a.json", "Level_3.json: bad kind" becomes "maps/a.json: bad
    // kind". A message without the staged name gets the given one in front, and an empty one stays
    // empty, as that means success.
    const std::string staged = Game::LevelFileName(number);
    if (error.rfind(staged, 0) == 0) error.replace(0, staged.size(), given);
    else if (!error.empty()) error = given + ": " + error;
    return error;
}

// Takes one file through reading, parsing and building, and stops at the first failure. Text that
// can't be read or parsed never reaches the bench.
FileReport Validate(Bench& bench, const std::string& given) {
    FileReport report;
    report.file = given;
    std::string problem;
    std::optional<std::string> text = ReadWholeFile(given, problem);
    if (!text) {
        report.error = given + ": " + problem;
        return report;
    }
    Game::LevelReadResult read = Game::ReadLevelFile(*text, given);
    if (!read.ok) {
        report.error = read.error;
        return report;
    }
    // Counts list entries including null ones, which the tally of kinds skips, so the two can
    // differ even without nesting.
    report.topLevel = int(read.container.SaveableObjectList.size());
    WarnZeroScales(read.container.SaveableObjectList, given, report.warnings);
    std::vector<const Game::SaveableLevelObject*> scratch;
    for (const auto& r : read.container.SaveableObjectList)
        if (r) CountKinds(*r, report.kinds, scratch);
    const int number = LevelNumberOf(given);
    report.error = NameTheGivenFile(bench.Build(*text, number), number, given);
    return report;
}

// Warnings and kind counts are printed after an error too, so a level that parsed but failed to
// build still shows its contents.
void PrintText(std::FILE* out, const FileReport& r) {
    if (!r.error.empty())
        std::fprintf(out, "error: %s\n", r.error.c_str()); // the message names the file
    else
        std::fprintf(out, "%s: ok, %d top-level records\n", r.file.c_str(), r.topLevel);
    for (const std::string& w : r.warnings) std::fprintf(out, "warning: %s\n", w.c_str());
    for (const auto& [kind, count] : r.kinds) {
        const std::string name(Game::LevelObjectTypeName(Game::LevelObjectTypes(kind)));
        std::fprintf(out, "  %3d %-26s %d\n", kind, name.empty() ? "(unknown)" : name.c_str(), count);
    }
}

// Writes one object on one line per file, so the output can be read line by line. Kinds become
// string keys, as JSON requires, and error is null when the file is ok.
void PrintJson(std::FILE* out, const FileReport& r) {
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : r.kinds) kinds[std::to_string(kind)] = count;
    const nlohmann::ordered_json line{{"file", r.file},
                              {"ok", r.error.empty()},
                              {"error", r.error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.error)},
                              {"warnings", r.warnings},
                              {"top_level", r.topLevel},
                              {"kinds", kinds}};
    // Replace invalid UTF-8 in file names rather than throwing.
    std::fprintf(out, "%s\n", line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

int Validate(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    bool json = false;
    std::vector<std::string> files;
    bool endOfOptions = false;
    for (const std::string& a : args) {
        // After "--" every argument is a file name, even "--json". A lone "-" is also taken as a
        // name, since an option needs at least two characters.
        if (!endOfOptions && a == "--json") json = true;
        else if (!endOfOptions && a == "--") endOfOptions = true;
        else if (!endOfOptions && a.size() > 1 && a[0] == '-') {
            std::fprintf(err, "gearrunner: levels validate: unknown option '%s'\n", a.c_str());
            return 2;
        } else files.push_back(a);
    }
    if (files.empty()) {
        std::fputs("usage: gearrunner levels validate [--json] FILE...\n", err);
        return 2;
    }

    ScratchDir scratch;
    if (scratch.path().empty()) {
        std::fputs("gearrunner: levels validate: cannot make a scratch folder\n", err);
        return 1;
    }
    // Start-up chatter stays out of the report; the loader's own error lines still show.
    const engine::LogLevel level = engine::Log::Level();
    // Lowered before the bench starts the game and put back after it is gone, so its shutdown
    // messages are held back as well.
    engine::Log::SetLevel(engine::LogLevel::Error);
    int code = 0;
    {
        // The inner block destroys the bench, and with it the open preferences, before the scratch
        // folder is removed at the end of the function.
        Bench bench(scratch.path());
        for (const std::string& f : files) {
            FileReport r = Validate(bench, f);
            if (!r.error.empty()) code = 1;
            json ? PrintJson(out, r) : PrintText(out, r);
            // Flushed per file, so finished reports are already out if a later file takes long or
            // ends the process.
            std::fflush(out);
        }
    }
    engine::Log::SetLevel(level);
    return code;
}

} // namespace

// Accepts only "levels validate". Too few words or another name ends with code 2, and the message
// shows at most the first two words.
int RunLevelsCommand(const std::vector<std::string>& command, std::FILE* out, std::FILE* err) {
    if (command.size() < 2 || command[0] != "levels" || command[1] != "validate") {
        std::fprintf(err, "gearrunner: unknown command '%s' (see --help)\n",
                     command.size() < 2 ? (command.empty() ? "" : command[0].c_str())
                                        : (command[0] + " " + command[1]).c_str());
        return 2;
    }
    // Drops the two command words, leaving options and file names.
    return Validate(std::vector<std::string>(command.begin() + 2, command.end()), out, err);
}

} // namespace app
