// Every settings asset against values that once stalled a level, exhausted memory,
// overflowed an int or put NaN into the player: each keeps its built-in value with
// one warning naming the file and the field, and the rest of the asset still reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/player/PlayerTuning.h"
#include "game/player/gun/GunSettings.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/LevelContainerData.h"
#include "kit/shell/SDKSettingData.h"

namespace {

using engine::Resources;
using Check = std::function<bool(const std::string&)>;

// True when the field read from `text` equals the built-in one.
template <class T, class F> Check Keeps(T builtIn, F field) {
    // Captures by value, so the check can sit in a table after its arguments are gone. It parses
    // the text once, which lets the caller expect exactly one warning, and compares just the one
    // field that `field` picks out.
    return [builtIn, field](const std::string& text) {
        // No file is read: the text is passed in, and "Asset.json" is merely the name the warning
        // has to repeat.
        const T got = Resources::SettingsFromText("settings/Asset", "Asset.json", text, builtIn);
        return field(got) == field(builtIn);
    };
}

// Turns every gun or player field into a float so that int and float members fit one signature.
// Small whole numbers survive the conversion exactly, so equality still holds.
Check Gun(std::function<float(const Game::GunSettings&)> f) { return Keeps(Game::GunSettings::BuiltIn(), f); }
Check Player(std::function<float(const Game::PlayerTuning&)> f) { return Keeps(Game::PlayerTuning::BuiltIn(), f); }

// Each row spoils one field and starts from that asset's built-in values. The bad values are zeros
// where a divisor or step is read, negatives, numbers beyond int or float, and lists that are too
// short, repeat an entry or hold one bad element.
TEST(SettingsRanges, OutOfRangeValuesKeepTheirBuiltInWithOneWarningNamingTheField) {
    using G = Game::GunSettings;
    using P = Game::PlayerTuning;
    const struct {
        // The JSON fed to the reader; members it leaves out cause no warning, so the single
        // warning must come from the spoiled one.
        const char* text;
        // A piece of the expected warning. It gives the dotted path from the top level, with an
        // index for list elements, as in "Bullet.Colors[1][0]". Some rows add the value as it is
        // printed, so 1e308 is expected as "1e+308".
        const char* field;
        // Reads back the spot where the bad value would have landed. The slot orders ending in 8,
        // 8 and in 8, 10 both look at entry 9, while lists of the wrong length or with a bad
        // element are judged by their size. The camera named "Game" is read from index 1 and "End"
        // from index 3.
        Check keeps;
    } cases[] = {
        {R"({"Gear": {"StepLength": 0}})", "Gear.StepLength = 0", Gun([](const G& s) { return s.StepLength; })},
        {R"({"Gear": {"StepLength": -2}})", "Gear.StepLength", Gun([](const G& s) { return s.StepLength; })},
        {R"({"Gear": {"FireSpeedDivisionValue": 0}})", "Gear.FireSpeedDivisionValue",
         Gun([](const G& s) { return s.FireSpeedDivisionValue; })},
        {R"({"Shooter": {"DefaultFireSpeed": 1e308}})", "Shooter.DefaultFireSpeed = 1e+308",
         Gun([](const G& s) { return s.Shooter.DefaultFireSpeed; })},
        {R"({"Shooter": {"DefaultFireRange": -5}})", "Shooter.DefaultFireRange",
         Gun([](const G& s) { return s.Shooter.DefaultFireRange; })},
        {R"({"Shooter": {"DefaultShooterObjectSpeed": -1e308}})", "Shooter.DefaultShooterObjectSpeed",
         Gun([](const G& s) { return s.Shooter.DefaultShooterObjectSpeed; })},
        {R"({"Gear": {"HolderCount": 100000}})", "Gear.HolderCount = 100000",
         Gun([](const G& s) { return float(s.HolderCount); })},
        {R"({"Gear": {"HolderCount": 2147483648}})", "Gear.HolderCount", Gun([](const G& s) { return float(s.HolderCount); })},
        {R"({"Gear": {"SlotsPerGear": 1e308}})", "Gear.SlotsPerGear", Gun([](const G& s) { return float(s.SlotsPerGear); })},
        {R"({"Gear": {"Radius": 1e308, "Spacing": 0.2}})", "Gear.Radius", Gun([](const G& s) { return s.GearRadius; })},
        {R"({"Pools": {"Projectiles": 20000000}})", "Pools.Projectiles",
         Gun([](const G& s) { return float(s.ProjectilePoolSize); })},
        {R"({"Pools": {"Trails": -1}})", "Pools.Trails", Gun([](const G& s) { return float(s.TrailPoolSize); })},
        {R"({"CharmDataDivider": {"FireRateDivider": 0}})", "CharmDataDivider.FireRateDivider",
         Gun([](const G& s) { return float(s.CharmDivider.FireRateDivider); })},
        {R"({"Gear": {"ActivateIndexOrder": [0, 1, 2, 3, 4, 5, 6, 7, 8, 8]}})", "Gear.ActivateIndexOrder names a slot twice",
         Gun([](const G& s) { return float(s.ActivateIndexOrder[9]); })},
        {R"({"Gear": {"ActivateIndexOrder": [0, 1, 2]}})", "Gear.ActivateIndexOrder has 3 entries",
         Gun([](const G& s) { return float(s.ActivateIndexOrder.size()); })},
        {R"({"Gear": {"ActivateIndexOrder": [0, 1, 2, 3, 4, 5, 6, 7, 8, 10]}})", "Gear.ActivateIndexOrder[9] = 10",
         Gun([](const G& s) { return float(s.ActivateIndexOrder[9]); })},
        {R"({"Bullet": {"Colors": [[1, 1, 1], [1e308, 0, 0]]}})", "Bullet.Colors[1][0]",
         Gun([](const G& s) { return float(s.BulletColors.size()); })},
        {R"({"Player": {"MovementSpeed": 0}})", "Player.MovementSpeed = 0", Player([](const P& t) { return t.Player.MovementSpeed; })},
        {R"({"Player": {"MovementSpeed": -3}})", "Player.MovementSpeed", Player([](const P& t) { return t.Player.MovementSpeed; })},
        {R"({"FireSpeedDivisionValue": 0})", "FireSpeedDivisionValue", Player([](const P& t) { return t.FireSpeedDivisionValue; })},
        {R"({"Cameras": {"Game": {"FollowOffset": {"x": 0, "y": 1e308}}}})", "Cameras.Game.FollowOffset.y",
         Player([](const P& t) { return t.Cameras[1].FollowOffset.y; })},
        {R"({"Cameras": {"End": {"FieldOfView": 0}}})", "Cameras.End.FieldOfView",
         Player([](const P& t) { return t.Cameras[3].FieldOfView; })},
        {R"({"MainHandPosition": {"z": -1e308}})", "MainHandPosition.z", Player([](const P& t) { return t.MainHandPosition.z; })},
        {R"({"LaneSwipeSpeed": 1e308})", "LaneSwipeSpeed",
         Keeps(Game::PlayerSwipeData{}, [](const Game::PlayerSwipeData& d) { return d.LaneSwipeSpeed; })},
        {R"({"XMinMaxValue": {"x": -1e308, "y": 2}})", "XMinMaxValue.x",
         Keeps(Game::PlayerSwipeData{}, [](const Game::PlayerSwipeData& d) { return d.XMinMaxValue.x; })},
        {R"({"LoadingScreenData": {"FadeDuration": -1}})", "LoadingScreenData.FadeDuration",
         Keeps(Trellan::GameSettingData::BuiltIn(),
               [](const Trellan::GameSettingData& d) { return d.LoadingScreenData->FadeDuration; })},
        {R"({"LoadingScreenData": {"FadeColor": [2, 0, 0]}})", "LoadingScreenData.FadeColor[0]",
         Keeps(Trellan::GameSettingData::BuiltIn(),
               [](const Trellan::GameSettingData& d) { return d.LoadingScreenData->FadeColor.r; })},
        {R"({"InterstitialStartLevel": 1e308})", "InterstitialStartLevel",
         Keeps(Trellan::SDKSettingData{}, [](const Trellan::SDKSettingData& d) { return d.InterstitialStartLevel; })},
        {R"({"Levels": []})", "Levels has 0 entries",
         Keeps(Trellan::LevelContainerData::Numbered(30), [](const Trellan::LevelContainerData& d) { return d.Count(); })},
        {R"({"Levels": [{"day": 3}, {"day": 40}]})", "Levels[1].day = 40",
         Keeps(Trellan::CalendarLevelRepository::Days(1, 31),
               [](const Trellan::CalendarLevelRepository& r) { return r.Levels.size(); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Has to exist before the check runs, because the parsing and its warning happen inside
        // that call. A new capture for each row keeps the count at one.
        engine::LogCapture log(engine::LogLevel::Warning);
        EXPECT_TRUE(c.keeps(c.text));
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("(Asset.json): ")) << log.Lines()[0].text;
        // Matching the field as well as the file makes sure the warning is about the spoiled
        // member and not some other one.
        EXPECT_TRUE(log.Contains(c.field)) << log.Lines()[0].text;
        // This is the common start of two endings: a single member reports its own built-in value,
        // a whole file reports "the built-in values".
        EXPECT_TRUE(log.Contains("using the built-in")) << log.Lines()[0].text;
    }
}

// Both members sit in the same Gear object, so a reader that gave up on the object at StepLength =
// 0 would lose the HolderCount of 6.
TEST(SettingsRanges, GoodValuesAroundTheBadOneAreStillRead) {
    engine::LogCapture log(engine::LogLevel::Warning);
    const Game::GunSettings s = Resources::SettingsFromText(
        "settings/GunSettings", "GunSettings.json", R"({"Gear": {"StepLength": 0, "HolderCount": 6}})",
        Game::GunSettings::BuiltIn());
    EXPECT_EQ(s.StepLength, Game::GunSettings::BuiltIn().StepLength);
    EXPECT_EQ(s.HolderCount, 6);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// Each of the seven assets, fed something that is JSON but not an object, warns
// once and keeps every built-in value.
TEST(SettingsRanges, ATopLevelThatIsNotAnObjectWarnsForEveryAsset) {
    // The assets have unrelated types, so each is wrapped in a function that takes only the text.
    // The parsed result is dropped here; the test looks at the log alone. A new settings asset
    // needs an entry of its own in this list.
    const std::function<void(const std::string&)> assets[] = {
        [](const std::string& t) { Resources::SettingsFromText("a", "a.json", t, Game::GunSettings::BuiltIn()); },
        [](const std::string& t) { Resources::SettingsFromText("a", "a.json", t, Game::PlayerTuning::BuiltIn()); },
        [](const std::string& t) { Resources::SettingsFromText("a", "a.json", t, Game::PlayerSwipeData{}); },
        [](const std::string& t) { Resources::SettingsFromText("a", "a.json", t, Trellan::GameSettingData::BuiltIn()); },
        [](const std::string& t) { Resources::SettingsFromText("a", "a.json", t, Trellan::SDKSettingData{}); },
        [](const std::string& t) {
            Resources::SettingsFromText("a", "a.json", t, Trellan::LevelContainerData::Numbered(30));
        },
        [](const std::string& t) {
            Resources::SettingsFromText("a", "a.json", t, Trellan::CalendarLevelRepository::Days(1, 31));
        },
    };
    // The first four are valid JSON with an array, a string, a number and null at the top. The
    // last is an object, but 1e400 does not fit a double, so it fails in the parser and must end
    // in the same whole-file fallback. Five texts against seven assets make 35 reads.
    for (const char* text : {"[1, 2]", "\"text\"", "12", "null", "{\"a\": 1e400}"}) {
        for (const auto& read : assets) {
            SCOPED_TRACE(text);
            // Fresh for each read, so a second warning from one asset cannot be hidden by a silent
            // one.
            engine::LogCapture log(engine::LogLevel::Warning);
            read(text);
            ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
            // The plural "values" marks the fallback of the whole asset; a warning about one
            // member names that member's value instead.
            EXPECT_TRUE(log.Contains("using the built-in values")) << log.Lines()[0].text;
        }
    }
}

} // namespace
