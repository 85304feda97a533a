/*
 * Runs the resource loader against small files written to a temporary folder: name lookup, refused
 * paths, caching, settings that fall back to built-in values, and the choice of root. The fixture
 * writes the files and points the loader at them; the tests then load by name and read the outcome
 * from the returned value and the captured log. The loader's root and text cache are shared by the
 * whole process, so the fixture sets the root and empties the cache both before and after a test.
 * The last test runs without the fixture and puts back the root and the environment variable
 * itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/storage/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, because a stream does not create them. The unnamed stream closes
// at the end of its statement, so the text is on disk when this returns, and binary mode keeps the
// byte counts exact.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The defaults here differ from the built-in values the tests pass in (0.5, 1, "built-in"), so a
// fallback to a fresh Tuning instead of the caller's values would show.
struct Tuning {
    float speed = 1.f;
    int lives = 3;
    std::string title = "default";
};

// Reads what is there, so a partial file keeps the rest of the built-in values.
void ReadSettings(const SettingsNode& n, Tuning& t) {
    // Both ends of a range are allowed: lives 9 in Partial.json is accepted. The limits are
    // printed in the warnings, so changing them here changes the texts expected below.
    n.Float("speed", t.speed, 0.1f, 10.f);
    n.Int("lives", t.lives, 1, 9);
    n.String("title", t.title);
}

// `dir` holds the root and a file just above it; `outside` is a separate tree that only a symlink
// can reach from the root.
struct ResourcesTest : ::testing::Test {
    testutil::TempDir dir;
    testutil::TempDir outside;

    void SetUp() override {
        // The root is one level down, so secret.json sits beside it and a name like "../secret"
        // would find a real file if it were let through.
        Resources::SetRoot(dir.Path() / "res");
        Resources::ClearCache();
        Write(dir / "res/levels/Level_7.json", "{\"level\":7}");
        Write(dir / "res/Settings/Tuning.json", "{\"speed\": 2.5, \"lives\": 5, \"title\": \"fast\"}");
        Write(dir / "res/Settings/Partial.json", "{\"lives\": 9}");
        Write(dir / "res/Settings/Broken.json", "{\n  \"speed\": 2,\n  \"lives\": ,\n}");
        Write(dir / "res/Settings/WrongType.json", "{\"speed\": \"fast\"}");
        Write(dir / "res/Settings/Overflow.json", "{\"lives\": 5,\n \"speed\": 1e400}");
        Write(dir / "res/Settings/TopArray.json", "[1, 2]");
        Write(dir / "res/Settings/TopNumber.json", "7");
        // Forty arrays inside the object go past the nesting limit of 32, though the brackets
        // balance.
        Write(dir / "res/Settings/Deep.json", "{\"title\": " + std::string(40, '[') + std::string(40, ']') + "}");
        // 2147483648 is one more than a 32-bit int can hold, so it has to be range checked before
        // it is converted.
        Write(dir / "res/Settings/OutOfRange.json", "{\"speed\": 0, \"lives\": 2147483648, \"title\": \"kept\"}");
        // Unlike 1e400, these fit a double and get through the parser; it is the range check that
        // must stop them.
        Write(dir / "res/Settings/Huge.json", "{\"speed\": 1e308, \"lives\": -1e308}");
        Write(dir / "res/Settings/NotWhole.json", "{\"lives\": 2.5}");
        Write(dir / "res/notes.txt", "plain text");
        // Two files share one stem, to show that .json is preferred when the name has no
        // extension.
        Write(dir / "res/both.json", "json wins");
        Write(dir / "res/both.txt", "txt loses");
        Write(dir / "secret.json", "top secret");
        Write(outside / "elsewhere.json", "far away");
    }
    // Drops the override and the cached texts, so a later test cannot be served from this test's
    // folder.
    void TearDown() override {
        Resources::SetRoot({});
        Resources::ClearCache();
    }
};

// The first row shows the mapping: "Levels/JSON/Level_7" is found at levels/Level_7.json, so the
// JSON folder in the name has no counterpart on disk and letter case does not matter.
TEST_F(ResourcesTest, NamesMapToFilesUnderTheRoot) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"Levels/JSON/Level_7", "{\"level\":7}"},
        {"Levels/JSON/Level_8", std::nullopt},
        {"Settings/Tuning", "{\"speed\": 2.5, \"lives\": 5, \"title\": \"fast\"}"},
        {"settings/tuning", "{\"speed\": 2.5, \"lives\": 5, \"title\": \"fast\"}"}, // case differs from disk
        {"notes", "plain text"},
        {"notes.txt", "plain text"},
        {"both", "json wins"},
        {"levels/Level_7", "{\"level\":7}"},
        {"Missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string* text = Resources::LoadText(c.name);
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, *c.text);
    }
}

TEST_F(ResourcesTest, NamesLeavingTheRootAreRefused) {
    fs::create_symlink(outside.Path(), dir / "res/link");
    const char* names[] = {
        "../secret", "Settings/../../secret", "..\\secret", "/etc/passwd", "\\etc\\passwd", "C:/secret", "",
        "link/elsewhere", // a link inside the root pointing out of it
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        LogCapture log(LogLevel::Warning);
        EXPECT_EQ(Resources::LoadText(name), nullptr);
        // A refused name is logged as an error, not as a warning, and exactly once.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    // Dots inside a name are fine.
    Write(dir / "res/v1..2/a.json", "ok");
    // Two dots count as a step up only when they are a whole path component; "v1..2" is an
    // ordinary folder name.
    ASSERT_NE(Resources::LoadText("v1..2/a"), nullptr);
}

TEST_F(ResourcesTest, TextsAreReadOnceAndCached) {
    const std::string* first = Resources::LoadText("notes");
    ASSERT_NE(first, nullptr);
    Write(dir / "res/notes.txt", "changed on disk");
    // Compares addresses, not text: the same pointer means the cached string itself was handed
    // out.
    EXPECT_EQ(Resources::LoadText("notes"), first);
    EXPECT_EQ(*Resources::LoadText("notes"), "plain text");
    fs::rename(dir / "res/notes.txt", dir / "res/moved.txt");
    EXPECT_EQ(Resources::LoadText("notes"), first) << "a loaded name needs no file any more";
    fs::rename(dir / "res/moved.txt", dir / "res/notes.txt");
    // `first` is not used after this point, since clearing the cache may end the life of the
    // string it points to.
    Resources::ClearCache();
    EXPECT_EQ(*Resources::LoadText("notes"), "changed on disk");
}

// A settings asset read once is parsed from the cache, and its warnings still name its file.
TEST_F(ResourcesTest, CachedSettingsStillNameTheirFile) {
    const Tuning builtIn{0.5f, 1, "built-in"};
    // The first pass reads the files and then deletes them, so the second can only work from the
    // cache. Removing a file that is already gone just returns false. Broken.json warns again in
    // each pass, because the text is cached and parsed anew.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        LogCapture log(LogLevel::Warning);
        EXPECT_EQ(Resources::LoadSettings("Settings/Tuning", builtIn).lives, 5);
        EXPECT_EQ(Resources::LoadSettings("Settings/Broken", builtIn).lives, 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("(" + (dir / "res/Settings/Broken.json").string() + "): malformed JSON"))
            << log.Lines()[0].text;
        fs::remove(dir / "res/Settings/Tuning.json");
        fs::remove(dir / "res/Settings/Broken.json");
    }
}

// A file that does not parse yields nothing, while a bad member costs only itself. NotWhole shows
// that 2.5, though between 1 and 9, is refused for an int and reported as out of range.
TEST_F(ResourcesTest, SettingsParseOrFallBackWithOneWarning) {
    const Tuning builtIn{0.5f, 1, "built-in"};
    struct Case {
        const char* name;
        float speed;
        int lives;
        const char* title;
        const char* warning; // fragments of the one warning line, or null for none
        const char* where;
    } cases[] = {
        {"Settings/Tuning", 2.5f, 5, "fast", nullptr, nullptr},
        {"Settings/Partial", 0.5f, 9, "built-in", nullptr, nullptr},
        {"Settings/Missing", 0.5f, 1, "built-in", "Missing.json", "missing"},
        {"Settings/Broken", 0.5f, 1, "built-in", "Broken.json", "line 3, column 12"},
        {"Settings/WrongType", 0.5f, 1, "built-in", "WrongType.json", "speed: expected a number, got a string"},
        {"Settings/Overflow", 0.5f, 1, "built-in", "Overflow.json", "line 2, column 11"},
        {"Settings/TopArray", 0.5f, 1, "built-in", "TopArray.json", "the top level is an array, not an object"},
        {"Settings/TopNumber", 0.5f, 1, "built-in", "TopNumber.json", "the top level is a number"},
        {"Settings/Deep", 0.5f, 1, "built-in", "Deep.json", "nesting deeper than 32"},
        {"Settings/NotWhole", 0.5f, 1, "built-in", "lives = 2.5 is out of range (1 to 9)", "using the built-in 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(LogLevel::Warning);
        const Tuning t = Resources::LoadSettings(c.name, builtIn);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.lives, c.lives);
        EXPECT_EQ(t.title, c.title);
        if (!c.warning) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        // Has to be an ASSERT, because the checks after it index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains(c.warning)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.where)) << log.Lines()[0].text;
    }
}

TEST_F(ResourcesTest, OutOfRangeNumbersKeepTheirBuiltInValueWithOneWarningEach) {
    const Tuning builtIn{0.5f, 1, "built-in"};
    LogCapture log(LogLevel::Warning);
    const Tuning t = Resources::LoadSettings("Settings/OutOfRange", builtIn);
    EXPECT_EQ(t.speed, 0.5f);
    EXPECT_EQ(t.lives, 1);
    EXPECT_EQ(t.title, "kept") << "the good members are still read";
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("OutOfRange.json): speed = 0 is out of range (0.1 to 10); using the built-in 0.5"));
    EXPECT_TRUE(log.Contains("lives = 2147483648 is out of range (1 to 9); using the built-in 1"));

    // Values no float or int can hold are never converted.
    LogCapture huge(LogLevel::Warning);
    // Counted in a capture of its own, so the two warnings above do not add to these two.
    const Tuning h = Resources::LoadSettings("Settings/Huge", builtIn);
    EXPECT_EQ(h.speed, 0.5f);
    EXPECT_EQ(h.lives, 1);
    EXPECT_EQ(huge.Count(LogLevel::Warning), 2);
}

TEST_F(ResourcesTest, FilesThatAreNotRegularOrTooLargeAreRefused) {
    Write(dir / "res/big.txt", std::string(64, 'x'));
    // The limit is inclusive: 64 bytes pass a limit of 64 and fail one of 63.
    EXPECT_NE(Resources::LoadText("big", 64), nullptr);
    // Without this the second load would return the cached text and never look at the size.
    Resources::ClearCache();
    LogCapture log(LogLevel::Warning);
    EXPECT_EQ(Resources::LoadText("big", 63), nullptr);
    EXPECT_TRUE(log.Contains("is 64 bytes, more than the 63 allowed")) << log.Lines()[0].text;
    ASSERT_EQ(::mkfifo((dir / "res/pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(Resources::LoadText("pipe"), nullptr) << "a FIFO would block the read for ever";
}

TEST(ResourcesRoot, OverrideThenEnvironmentThenNextToTheProgram) {
    Resources::SetRoot({});
    const char* saved = std::getenv("GR_RESOURCES_DIR");
    // Copied because changing the environment can invalidate the pointer from getenv. Afterwards
    // `saved` serves only to tell whether the variable was set.
    const std::string keep = saved ? saved : "";
    ::unsetenv("GR_RESOURCES_DIR");

    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const fs::path beside = exe.parent_path() / "resources";
    // Accepts either layout: a resources folder beside the test program wins, otherwise the source
    // tree is used.
    EXPECT_EQ(Resources::Root(), fs::is_directory(beside) ? beside : fs::path(GR_SOURCE_RESOURCES));

    ::setenv("GR_RESOURCES_DIR", "/tmp/from-env", 1);
    EXPECT_EQ(Resources::Root(), fs::path("/tmp/from-env"));
    Resources::SetRoot("/tmp/from-code");
    // The variable is still set here, so this shows that the override beats it.
    EXPECT_EQ(Resources::Root(), fs::path("/tmp/from-code"));

    Resources::SetRoot({});
    if (saved) ::setenv("GR_RESOURCES_DIR", keep.c_str(), 1);
    else ::unsetenv("GR_RESOURCES_DIR");
}

} // namespace
