/*
 * Writes small level files into a temporary resource folder, starts the game scene on them and
 * checks the objects, signals, progress bar and log messages that follow. The fixture lays down
 * four levels and counts the signals, and a test moves on by firing the next-level signal and
 * stepping frames. Files must be written before the frame that builds them, and the resource cache
 * cleared after a rewrite, or old text may be served. Broken files are expected to be reported and
 * skipped in favour of the next good one. The template table is checked by itself at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelLoader.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/money/Money.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelLoadingPopup.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SaveManager.h"
#include "tests/level/LevelText.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;

namespace {

using testutil::GateRecord;
using testutil::Placed;
std::string Level(const std::vector<std::string>& records) { return testutil::LevelText(records); }
std::string Money(float z) { return testutil::MoneyRecord(0, z); }

// Four top-level records, the second a group of three gates.
std::string FourRecords() {
    // The gates sit at x -1.5, 0 and 1.5 with different types, so the test can tell from either
    // value that they were built in file order.
    return Level({Money(10),
                  Placed(1, 0, 30, "\"GateSLList\":null,\"SaveableLevelObjects\":[" + GateRecord(2, 1, -1.5f, 30) + "," +
                                       GateRecord(3, 2, 0, 30) + "," + GateRecord(6, 3, 1.5f, 30) + "]"),
                  Placed(18, 1, 50, "\"Health\":3,\"Damage\":2"), Money(70)});
}

// OnLevelCreatedSignal is heard on the project's bus and the loading signals on the scene's bus,
// so both are subscribed to in Start. The counters run on through a test, and one that wants fresh
// numbers must reset them itself.
class LevelLoading : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(res.Path() / "levels");
        std::filesystem::create_directories(res.Path() / "settings");
        Write("settings/LevelContainer.json", "{\"Levels\":[\"Level_1\",\"Level_2\",\"Level_3\",\"Level_4\"]}");
        // The four levels hold 4, 1, 2 and 1 records. The fallback tests rely on Level_3 having
        // two.
        Write("levels/Level_1.json", FourRecords());
        Write("levels/Level_2.json", Level({Money(5)}));
        Write("levels/Level_3.json", Level({Money(5), Money(9)}));
        Write("levels/Level_4.json", Level({Money(5)}));
        engine::Resources::SetRoot(res.Path());
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The resource root and cache are static, so without this the next test would go on
        // reading from this fixture's folder.
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    // Replaces a file of the same name. The stream is a temporary, so the text is flushed and the
    // file closed when the statement ends.
    void Write(const std::string& name, const std::string& text) { std::ofstream(res.Path() / name) << text; }
    void Start() {
        app->Start(GameApp::GameSceneIndex); // the first level builds on the next frame
        // These subscriptions sit between Start and the first frame: the scene context exists by
        // then, but the level is not built yet, so no signal is missed.
        Bus().Subscribe<OnLevelCreatedSignal>([this] { ++created; });
        ASSERT_TRUE(app->sceneContext());
        auto& scene = app->sceneContext()->Bus();
        scene.Subscribe<LevelLoadedStartedSignal>([this] { ++started; });
        scene.Subscribe<LevelObjectInstantiatedSignal>([this] {
            ++instantiated;
            // The target is sampled during the signal. With four records the first sample is 0.25
            // and not 0, so the popup must already have counted the record when this handler runs.
            if (auto* p = popup()) targets.push_back(p->fillTarget());
        });
        scene.Subscribe<LevelLoadedEndedSignal>([this] { ++ended; });
    }
    Game::LevelLoader& loader() { return SceneService<Game::LevelLoader>(); }
    LevelLoadingPopup* popup() { return runtime->activeScene()->FindObjectOfType<LevelLoadingPopup>(); }
    engine::GameObject* Root(const std::string& name) { return runtime->activeScene()->Find(name); }
    // Counts top-level objects whose name starts with the level prefix. More than one means that
    // an old or half-built level was left in the scene.
    int LevelRoots() {
        int n = 0;
        for (engine::GameObject* go : runtime->activeScene()->rootObjects())
            if (go->name().rfind("Level_", 0) == 0) ++n;
        return n;
    }

    testutil::TempDir res;
    int created = 0, started = 0, instantiated = 0, ended = 0;
    std::vector<float> targets;
};

} // namespace

TEST_F(LevelLoading, BuildsTheCurrentLevelUnderItsRootWithOneSignalPerTopLevelRecord) {
    Start();
    Frames(1);
    ASSERT_EQ(created, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(instantiated, 4) << "nested gates fire nothing of their own";
    // Each record moves the target by 1 / 4. The group of three gates counts as one step, which is
    // also why the record count is 4 and not 7.
    EXPECT_EQ(targets, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.f}));
    EXPECT_EQ(loader().TopLevelRecordCount(), 4);

    engine::GameObject* root = Root("Level_1");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().position(), engine::Vector3(0));
    EXPECT_EQ(root->GetComponent<LevelPrefab>(), Project<LevelManager>().GetActiveLevelPrefab());
    std::vector<Game::Gate*> gates;
    root->GetComponentsInChildren<Game::Gate>(gates, true);
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_EQ(gates[1]->GateType(), Game::GateType::Fire_Range);
    EXPECT_NEAR(gates[2]->transform().position().x, 1.5f, 1e-4f);
    std::vector<Game::Money*> money;
    root->GetComponentsInChildren<Game::Money>(money, true);
    EXPECT_EQ(money.size(), 2u);
    EXPECT_EQ(LevelRoots(), 1);
}

TEST_F(LevelLoading, TheBarFillsWithinASecondEndsOnceThenEmptiesAndFades) {
    Start();
    // 1.5 s lets the first level's bar run out, so that its end signal cannot be mistaken for that
    // of the second level.
    Frames(90);
    ASSERT_EQ(ended, 1) << "the first level's bar runs too";
    ended = 0;
    targets.clear();
    Bus().Fire<OnNextLevelButtonClickedSignal>();
    // Checked before any frame is stepped: the popup has to cover the screen and take input as
    // soon as the button signal is fired.
    EXPECT_TRUE(popup()->interactable());
    EXPECT_EQ(popup()->alpha(), 1.f);
    Frames(2);
    ASSERT_TRUE(Root("Level_2"));
    // Level_2 has a single record, so its only sample is 1 / 1.
    EXPECT_EQ(targets, std::vector<float>{1.f});
    // The cap of 120 frames makes a missing end signal fail the test instead of hanging it. 61
    // frames are the one second of filling plus a frame of slack.
    int framesToEnd = 0;
    while (ended == 0 && framesToEnd < 120) Frames(1), ++framesToEnd;
    EXPECT_EQ(ended, 1);
    EXPECT_LE(framesToEnd, 61);
    EXPECT_FLOAT_EQ(popup()->fillAmount(), 1.f);
    // The full bar is held for about 0.3 s: still full after 17 frames, empty after 19, which is
    // 0.32 s. Input is released at that point, while the fade may take up to 31 frames more.
    Frames(17); // 0.28 s
    EXPECT_FLOAT_EQ(popup()->fillAmount(), 1.f);
    Frames(2);
    EXPECT_FLOAT_EQ(popup()->fillAmount(), 0.f);
    EXPECT_FALSE(popup()->interactable());
    Frames(31);
    EXPECT_EQ(popup()->alpha(), 0.f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(SceneService<LevelLoadingManager>().InstantiatedCount(), 0);
}

// Each case breaks Level_2 in one way and asks for it from a running Level_1. The log must name
// the fault and the file, Level_3 must come up instead, and nothing of the broken level may
// remain.
TEST_F(LevelLoading, BadFilesAreReportedRemovedAndTheNextGoodLevelIsBuilt) {
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        const char* error;
        int signals;      // records announced before the fault
    };
    // The signal count shows when a fault is found. An unknown kind gives 0 although a good record
    // precedes it, so kinds are checked before anything is built. The station mismatch gives 1, as
    // it surfaces only while the second record is being built. The oversized file is a good level
    // padded with blanks, so its size is its only fault.
    const Case cases[] = {
        {"missing", "", "the level file is missing", 0},
        {"empty", " ", "Level_2.json", 0},
        {"truncated", Level({Money(5)}).substr(0, 40), "Level_2.json", 0},
        {"no records", Level({}), "the level has no records", 0},
        {"kind without a template", Level({Money(5), Placed(99, 0, 9)}), "no template for kind 99", 0},
        {"wrong value type", Level({Placed(44, 0, 1, "\"RewardedMoney\":\"lots\"")}), "Level_2.json", 0},
        {"fewer stations than the count", Level({Money(1), Placed(16, 0, 20, "\"Count\":2,\"MGTransformVariables\":[]")}),
         "Count 2 does not match", 1},
        {"a number too large for a double", Level({Placed(44, 0, 1, "\"RewardedMoney\":1e400")}),
         "number overflow parsing '1e400'", 0},
        {"larger than a level may be", Level({Money(5)}) + std::string(Game::kMaxLevelFileBytes, ' '),
         "a level may have", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(res.Path() / "levels/Level_2.json");
        if (!c.text.empty()) Write("levels/Level_2.json", c.text);
        engine::Resources::ClearCache();
        // The app was constructed on the runtime and has to go first. The save file is removed
        // while neither exists, and both are then rebuilt in the opposite order.
        app.reset();
        runtime.reset();
        std::filesystem::remove(dir / "save.db"); // a fresh install per case
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<GameApp>(*runtime);
        created = started = instantiated = 0;
        Start();
        Frames(1);

        // Capturing starts only after Level_1 is up, so the messages checked below come from the
        // switch to Level_2.
        engine::LogCapture log;
        const int before = instantiated;
        Bus().Fire<OnNextLevelButtonClickedSignal>();
        Frames(2);
        EXPECT_TRUE(log.Contains(c.error)) << loader().LastError();
        EXPECT_TRUE(log.Contains("Level_2.json")) << loader().LastError();
        // One for Level_1 and one for the fallback: a level that fails is never announced as
        // created.
        EXPECT_EQ(created, 2);
        ASSERT_TRUE(Project<LevelManager>().GetActiveLevelGameObject());
        EXPECT_EQ(Project<LevelManager>().GetActiveLevelGameObject()->name(), "Level_3");
        // For the station mismatch this is 1 + 2 = 3. The difference leaves out the records of
        // Level_1, announced before the press.
        EXPECT_EQ(instantiated - before, c.signals + 2) << "the fallback's two records";
        EXPECT_EQ(LevelRoots(), 1) << "the half-built root is gone";
        // The saved number is that of the level asked for, 2, even though Level_3 is on screen.
        // Skipping a bad file does not count as progress.
        EXPECT_EQ(Project<SaveManager>().Load<int>(SaveKeys::Level, 0), 2) << "the counters do not move";
    }
}

// Takes the real level files and spoils one number in the first. 1e400 is valid JSON syntax but
// lies beyond the largest double, about 1.8e308, so the whole file has to be refused.
TEST_F(LevelLoading, ShippedLevelOneWithOneOverflowingNumberIsSkippedForTheNextGoodFile) {
    // Reads from the source tree and not from the temporary folder that the resource root points
    // to.
    auto shipped = [](const char* name) {
        std::ifstream in(std::filesystem::path(GR_SOURCE_RESOURCES) / "levels" / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string one = shipped("Level_1.json");
    const std::string z = "\"Z\":14.0";
    const size_t at = one.find(z);
    // Stops here if the shipped level no longer contains this value, since the replacement below
    // needs a valid position.
    ASSERT_NE(at, std::string::npos);
    one.replace(at, z.size(), "\"Z\":1e400");
    Write("levels/Level_1.json", one);
    const std::string two = shipped("Level_2.json");
    Write("levels/Level_2.json", two);
    engine::Resources::ClearCache();

    engine::LogCapture log;
    Start();
    Frames(2);
    // The key, its quotes and the colon take four characters, so the number starts at offset at +
    // 4, which is byte at + 5 when counting from one.
    EXPECT_TRUE(log.Contains("Level_1.json: malformed JSON at byte " + std::to_string(at + 5))) << loader().LastError();
    EXPECT_TRUE(log.Contains("number overflow parsing '1e400'"));
    EXPECT_TRUE(log.Contains("built level 2 in its place"));
    EXPECT_EQ(created, 1);
    engine::GameObject* level = Project<LevelManager>().GetActiveLevelGameObject();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name(), "Level_2");
    // The expected count is read from the same file through the level reader, so editing the
    // shipped level does not break this test.
    EXPECT_EQ(int(level->transform().children().size()), Game::ReadLevelFile(two, "Level_2.json")
                                                              .container.SaveableObjectList.size())
        << "the road is the whole of the next file, not empty";
}

// Kinds 1 to 46 must each have a template. 47 and -1 lie just outside the table at either end and
// must give null, as must None and a gate type without an entry, so callers can test the result
// instead of the range.
TEST_F(LevelLoading, TemplateTableLooksUpGatesByTypeAndRefusesKindsOutsideIt) {
    const Game::LevelLoaderPrefabSettings t = Game::LevelLoaderPrefabSettings::Default();
    for (int k = 1; k <= 46; ++k) EXPECT_TRUE(t.Has(Game::LevelObjectTypes(k))) << k;
    EXPECT_EQ(t.GetPrefabByGateType(Game::GateType::Stairs), t.GetPrefab(Game::LevelObjectTypes::Gate_Stairs));
    EXPECT_EQ(t.GetPrefabByGateType(Game::GateType::Double_Gun), t.GetPrefab(Game::LevelObjectTypes::Gate_DoubleGun));
    EXPECT_EQ(t.GetPrefabByGateType(Game::GateType::None), nullptr);
    EXPECT_EQ(t.GetPrefabByGateType(Game::GateType(8)), nullptr);
    EXPECT_EQ(t.GetPrefab(Game::LevelObjectTypes(47)), nullptr);
    EXPECT_EQ(t.GetPrefab(Game::LevelObjectTypes(-1)), nullptr);
    EXPECT_EQ(t.GetPrefab(Game::LevelObjectTypes::None), nullptr);
}
