/*
 * Drives SaveManager through a real file and checks what comes back: defaults on a fresh install,
 * exact values after reopening, and defaults with a warning when the kind differs. The fixture
 * gives each test its own folder and opens PlayerPrefs there, because DeleteAll clears the prefs
 * along with the save file. Where a test is about persistence, it reads through a second manager
 * on the same path. Local enums and a JSON struct stand for the types a game would store.
 */
#include "kit/shell/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/storage/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Trellan::SaveManager;
namespace SaveKeys = Trellan::SaveKeys;

enum class DayState { Locked = 0, Open = 1, Done = 2 };
enum class Pet : uint32_t { None = 0, Cat = 2, Dog = 4, Owl = 8 };

struct Entry {
    std::string name;
    int score = 0;
    std::vector<engine::SaveTime> times;
    bool operator==(const Entry&) const = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both must stay in the same
// namespace as Entry.
void to_json(nlohmann::json& j, const Entry& e) { j = {{"name", e.name}, {"score", e.score}, {"times", e.times}}; }
// Reading with at throws when a field is absent or the value is not an object, so data of another
// shape cannot pass as an Entry with default fields.
void from_json(const nlohmann::json& j, Entry& e) {
    j.at("name").get_to(e.name);
    j.at("score").get_to(e.score);
    j.at("times").get_to(e.times);
}

class SaveManagerTest : public ::testing::Test {
protected:
    // The folder is a member, so it exists before SetUp runs and is removed only after TearDown
    // has closed the prefs file inside it.
    void SetUp() override { engine::PlayerPrefs::Open(dir / "prefs.db"); }
    void TearDown() override { engine::PlayerPrefs::Close(); }
    std::filesystem::path SavePath() const { return dir / "save.db"; }

    testutil::TempDir dir;
};

TEST_F(SaveManagerTest, FreshInstallAnswersDefaultsWithoutStoringThem) {
    SaveManager save(SavePath());
    EXPECT_EQ(save.Load(SaveKeys::EndlessLevel, 1), 1);
    EXPECT_EQ(save.Load(SaveKeys::Level, 1), 1);
    // The type is spelled out because the default 0 alone would make this a read of an int.
    EXPECT_EQ(save.Load<float>(SaveKeys::Currency("Money"), 0), 0.0f);
    EXPECT_TRUE(save.Load("SoundToggle", true));
    // The reads above must not have written their defaults, or the key would exist by now.
    EXPECT_FALSE(save.HasKey(SaveKeys::EndlessLevel));
}

TEST(SaveKeysTest, CurrencyKeyIsThePrefixAndTheKindName) {
    using Trellan::CurrencyType;
    // The last row casts 9, a value with no name, and expects the number itself after the prefix.
    const std::pair<CurrencyType, std::string_view> cases[] = {
        {CurrencyType::None, "CurrencyNone"},           {CurrencyType::Money, "CurrencyMoney"},
        {CurrencyType::BattlePassKey, "CurrencyBattlePassKey"}, {CurrencyType::SkipIts, "CurrencySkipIts"},
        {CurrencyType::Leaderboard, "CurrencyLeaderboard"},     {CurrencyType(9), "Currency9"},
    };
    for (auto [type, key] : cases) EXPECT_EQ(SaveKeys::Currency(type), key);
    EXPECT_EQ(SaveKeys::Currency("Money"), SaveKeys::Currency(CurrencyType::Money));
}

// Each kind written by one instance reads back identical from a second one opened
// later on the same file, so the values are in the file and not in a cache.
TEST_F(SaveManagerTest, EveryKindRoundTripsThroughTheFile) {
    const auto now = engine::SaveClock::now();
    const Entry entry{"Ada", 4200, {now, now + 24h}};
    const std::set<Pet> pets{Pet::Cat, Pet::Owl};
    const std::vector<engine::SaveTime> times{now - 1h, now};
    // Values at the edges of float: one with no exact binary form, negative zero, one near the
    // maximum, the smallest denormal and infinity.
    const float floats[] = {0.1f, -0.0f, 3.4e38f, 1e-45f, std::numeric_limits<float>::infinity()};
    {
        SaveManager save(SavePath());
        // Written as a subtraction because 2147483648 does not fit in an int, so negating that
        // literal would give a wider type.
        EXPECT_TRUE(save.Save("Int", int32_t(-2147483647 - 1)));
        for (size_t i = 0; i < std::size(floats); ++i) save.Save("Float" + std::to_string(i), floats[i]);
        save.Save("NaN", std::numeric_limits<float>::quiet_NaN());
        save.Save("ToggleOff", false);
        save.Save("When", now);
        save.Save("Day", DayState::Done);
        save.Save("Pets", pets);
        save.Save("Times", times);
        save.Save("Entry", entry);
        save.Save("Name", "it's \"quoted\" ünïcode");
        save.Save("'; DROP TABLE kv; --", 7);
        save.Save("", 9);
    }
    SaveManager save(SavePath());
    EXPECT_EQ(save.Load("Int", 0), -2147483647 - 1);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The default 99 is not among the stored values, so a missing key cannot pass for a good
        // read.
        const float got = save.Load("Float" + std::to_string(i), 99.0f);
        EXPECT_EQ(got, floats[i]) << i;
        // Negative zero compares equal to zero, so only the sign bit shows whether the minus
        // survived.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    // NaN is unequal even to itself, so it stays out of the array above and is tested with isnan.
    EXPECT_TRUE(std::isnan(save.Load("NaN", 0.0f)));
    EXPECT_FALSE(save.Load("ToggleOff", true));
    EXPECT_EQ(save.Load("When", engine::SaveTime{}), now);
    EXPECT_EQ(save.Load("Day", DayState::Locked), DayState::Done);
    EXPECT_EQ(save.Load("Pets", std::set<Pet>{}), pets);
    EXPECT_EQ(save.Load("Times", std::vector<engine::SaveTime>{}), times);
    EXPECT_EQ(save.Load("Entry", Entry{}), entry);
    EXPECT_EQ(save.Load("Name", ""), "it's \"quoted\" ünïcode");
    EXPECT_EQ(save.Load("'; DROP TABLE kv; --", 0), 7);
    EXPECT_EQ(save.Load("", 0), 9);
}

TEST_F(SaveManagerTest, SaveReplacesValueAndKind) {
    SaveManager save(SavePath());
    save.Save(SaveKeys::Level, 3);
    save.Save(SaveKeys::Level, 4);
    EXPECT_EQ(save.Load(SaveKeys::Level, 1), 4);
    // Changes the stored kind from int to float under the same key. The read below would fall back
    // to 0 if the old kind had been kept.
    save.Save(SaveKeys::Level, 2.5f);
    EXPECT_EQ(save.Load(SaveKeys::Level, 0.0f), 2.5f);
}

TEST_F(SaveManagerTest, ReadingAsAnotherKindWarnsAndGivesTheDefault) {
    SaveManager save(SavePath());
    save.Save("Count", 5);
    save.Save("Pets", std::set<Pet>{Pet::Dog});
    save.Save("Day", DayState::Open);

    engine::LogCapture log(engine::LogLevel::Warning);
    EXPECT_EQ(save.Load("Count", 1.5f), 1.5f);
    // The stored 5 would also turn into true, so this line proves nothing by its value; the count
    // of five warnings below shows that the read was refused.
    EXPECT_TRUE(save.Load("Count", true));
    EXPECT_EQ(save.Load("Count", DayState::Locked), DayState::Locked);
    // Open is stored as an enum with the value 1. Getting 0 shows that an enum is not handed out
    // as a plain int.
    EXPECT_EQ(save.Load("Day", 0), 0);
    EXPECT_EQ(save.Load("Pets", Entry{"none", 1, {}}), (Entry{"none", 1, {}}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The stored values are untouched by the failed reads.
    EXPECT_EQ(save.Load("Count", 0), 5);
}

TEST_F(SaveManagerTest, DeleteAllClearsPrefsAndSaveFileAndKeepsWorking) {
    SaveManager save(SavePath());
    save.Save(SaveKeys::EndlessLevel, 31);
    save.Save("SoundToggle", false);
    engine::PlayerPrefs::SetFloat("Year", 12.5f);
    engine::PlayerPrefs::SetInt("Capacity", 3);

    save.DeleteAll();

    // Checked before save is used again, since a later call may create the file anew.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(save.Load(SaveKeys::EndlessLevel, 1), 1);
    EXPECT_TRUE(save.Load("SoundToggle", true));
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("Year", 0.0f), 0.0f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Capacity"));

    EXPECT_TRUE(save.Save(SaveKeys::EndlessLevel, 2));
    // The first manager is still open here, so its new value must already be visible to another
    // one on the same file.
    EXPECT_EQ(SaveManager(SavePath()).Load(SaveKeys::EndlessLevel, 1), 2);
}

TEST_F(SaveManagerTest, DefaultConstructorUsesTheDataFolder) {
    engine::Paths::SetDataDir(dir / "data");
    {
        SaveManager save;
        save.Save(SaveKeys::Level, 5);
        EXPECT_EQ(save.Path(), dir / "data" / "save.db");
    }
    // The override is process-wide and this fixture does not reset it, so the test does. The
    // explicit path below then finds the file without it.
    engine::Paths::SetDataDir({});
    EXPECT_EQ(SaveManager(dir / "data" / "save.db").Load(SaveKeys::Level, 1), 5);
}

} // namespace
