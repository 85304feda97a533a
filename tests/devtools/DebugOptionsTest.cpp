// The debug options driven through the objects the panel calls, in a whole game
// composed headless: levels, money, time scale, camera offsets, colours, clearing
// the store, the run shortcuts and what happens before the game scene exists.
#include <gtest/gtest.h>

#include <string>

#include "engine/debug/DebugOptions.h"
#include "engine/input/Input.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/devtools/GameDebugOptions.h"
#include "game/devtools/SRDependencyManager.h"
#include "game/player/CameraManager.h"
#include "game/world/sky/EnvironmentChanger.h"
#include "kit/devtools/DebugListeners.h"
#include "kit/devtools/Toast.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SaveManager.h"
#include "kit/ui/Application.h"
#include "tests/support/EmptyLevelLoader.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;
using Game::GameDebugOptions;

namespace {

class DebugOptions : public testutil::EmptyLevelGame<testutil::GameFixture> {
protected:
    void Begin() {
        BeginOnEmptyLevels();
        // Composing the game may already have loaded a level. Forgetting those files lets a test
        // compare the list with just the loads it asked for.
        loader.files.clear();
    }
    // The time scale and the quit request are static state that outlives the runtime. A test that
    // freezes time or asks to quit would otherwise hand that state to the next one.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        Application::ClearQuitRequest();
        GameFixture::TearDown();
    }
    GameDebugOptions& Options() { return app->debugOptions(); }
    Toast& TheToast() { return *app->debugDependencies().Toast.Get(); }
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }
    void Shortcut(engine::KeyCode k, bool withControl = true) { Key(k, withControl); }
};

TEST_F(DebugOptions, ThePanelListsTheTenCategoriesAndPressesTheSameButtons) {
    Begin();
    auto& registry = runtime->Service<engine::DebugOptionsRegistry>();
    EXPECT_EQ(registry.Categories(),
              (std::vector<std::string>{"1 - Level", "2 - Money", "3 - Game Speed", "4 - Player Speed",
                                        "5 - Camera Position", "6 - Camera Rotation", "7 - Evolve", "8 - UI",
                                        "9 - Colors", "10 - Data", "Developer"}))
        << "the game's ten, then the way to the developer canvas and the log report";
    const engine::DebugOption* level = registry.Find("Level");
    ASSERT_NE(level, nullptr);
    // 500 is past the top of the range, so the option stores the bound, 70, rather than refusing
    // the value.
    level->SetInt(500);
    EXPECT_EQ(Options().Level, 70) << "the panel keeps a value inside its range";
    EXPECT_EQ(registry.Find("ConveyorFloorColorR")->label, "Road R");
    Options().Money = 25;
    // The press finds the option by name in the registry, yet it works on the amount just typed
    // into the options object. The wallet starts at 0, so it must end at exactly 25.
    EXPECT_TRUE(registry.Press("AddMoney"));
    EXPECT_EQ(Project<CurrencyManager>().Get(CurrencyType::Money), 25.f);
}

TEST_F(DebugOptions, LoadLevelBuildsThatFileWithoutMovingTheSavedCounters) {
    Begin();
    SaveManager& save = Project<SaveManager>();
    // Taken before the load, so that the comparison at the end shows whether loading moved the
    // endless counter.
    const int endless = Project<LevelManager>().GetEndlessLevelIndex();
    int heard = -1;
    Bus().Subscribe<SROptionsLoadLevelSignal>([&](const SROptionsLoadLevelSignal& s) { heard = s.Index; });
    Options().Level = 5;
    Options().LoadLevel();
    Frames(3);
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(loader.files, (std::vector<int>{5}));
    EXPECT_EQ(TheToast().text(), "Level loaded.");
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start);
    // Not even a first value may be written here: level 5 is built for this session only, and the
    // stored progress stays as it was. The developer canvas differs, since its load button saves
    // both counters.
    EXPECT_FALSE(save.HasKey(SaveKeys::Level));
    EXPECT_EQ(Project<LevelManager>().GetEndlessLevelIndex(), endless);
}

TEST_F(DebugOptions, MoneyIsAddedAndRemovedDownToZero) {
    Begin();
    CurrencyManager& wallet = Project<CurrencyManager>();
    Options().Money = 120;
    Options().AddMoney();
    EXPECT_EQ(wallet.Get(CurrencyType::Money), 120.f);
    EXPECT_EQ(TheToast().text(), "Money added.");
    // Removing more than the wallet holds stops at the floor: 120 less 500 leaves 0, not -380.
    Options().Money = 500;
    Options().RemoveMoney();
    EXPECT_EQ(wallet.Get(CurrencyType::Money), 0.f);
    EXPECT_EQ(TheToast().text(), "Money removed.");
    EXPECT_EQ(TheToast().background(), engine::Color(0, 0, 0, 1));
}

TEST_F(DebugOptions, TimeScaleChangesStopsAndResetsToOne) {
    Begin();
    Options().ChangeTimeScale(); // the untouched default, 0
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Options().TimeScale = 1.5f;
    Options().ChangeTimeScale();
    EXPECT_EQ(engine::Time::timeScale(), 1.5f);
    Options().StopTimeScale();
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Options().ResetTimeScale();
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "reset is 1, not the typed value";
    EXPECT_EQ(TheToast().text(), "Game speed changed.");
    // The toast counts real time, so it clears with the game frozen too.
    Options().StopTimeScale();
    // At sixty frames a second this covers the toast's whole life, with two frames over so that
    // rounding cannot leave it on screen.
    Frames(int(Toast::kSeconds * 60) + 2);
    EXPECT_FALSE(TheToast().visible());
}

TEST_F(DebugOptions, PlayerSpeedButtonsFireTheirSignalsAndSayNothingChanged) {
    Begin();
    float heard = -1;
    int resets = 0;
    // The two speed signals are heard on the scene's own SignalBus service, where the level and
    // run tests listen on Bus(). The starting value of -1 is never sent, so a signal that does not
    // arrive cannot pass for a speed.
    SceneService<engine::di::SignalBus>().Subscribe<OnSROptionsPlayerSpeedChanged>(
        [&](const OnSROptionsPlayerSpeedChanged& s) { heard = s.SpeedValue; });
    SceneService<engine::di::SignalBus>().Subscribe<OnSROptionsPlayerSpeedDefaultChanged>([&] { ++resets; });
    Options().PlayerSpeed = 4;
    Options().ChangePlayerSpeed();
    EXPECT_EQ(heard, 4.f);
    // The signal goes out with the typed speed, but the toast has to tell the developer that
    // nothing changed. Only a part of its text is compared, so the rest of the wording may vary.
    EXPECT_NE(TheToast().text().find("not changed"), std::string::npos) << TheToast().text();
    Options().ChangePlayerSpeedReset();
    EXPECT_EQ(resets, 1);
    EXPECT_NE(TheToast().text().find("not changed"), std::string::npos);
}

TEST_F(DebugOptions, CameraOffsetsStartAtTheDesignedFramingAndMoveTheActiveCamera) {
    Begin();
    GameDebugOptions& o = Options();
    EXPECT_EQ(engine::Vector3(o.CameraPositionOffsetX, o.CameraPositionOffsetY, o.CameraPositionOffsetZ),
              engine::Vector3(0, 7.51f, -8.61f));
    EXPECT_EQ(engine::Vector3(o.CameraRotationOffsetX, o.CameraRotationOffsetY, o.CameraRotationOffsetZ),
              engine::Vector3(29, 0, 0));
    Game::CameraManager* cameras = Find<Game::CameraManager>();
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(cameras->ActiveCamera(), nullptr);
    // Only Y is typed. X and Z keep the values they started with, so the camera must receive the
    // whole offset (0, 9, -8.61) and not lose the designed framing on the untouched axes.
    o.CameraPositionOffsetY = 9;
    o.ChangeCameraPositionOffset();
    EXPECT_EQ(cameras->ActiveCamera()->followOffset, engine::Vector3(0, 9, -8.61f));
    EXPECT_EQ(TheToast().text(), "Camera position changed.");
    o.CameraRotationOffsetX = 40;
    o.ChangeCameraRotationOffset();
    // The angle is read back from the transform's rotation as Euler degrees, which can lose a
    // little precision, hence the tolerance. The follow offset above is a plain stored vector and
    // has to match exactly.
    EXPECT_NEAR(cameras->ActiveCamera()->transform().eulerAngles().x, 40.f, 1e-3f);
    EXPECT_EQ(TheToast().text(), "Camera rotation changed.");
}

TEST_F(DebugOptions, ColourListenersSetTheirMaterials) {
    Begin();
    engine::GameObject* road = runtime->activeScene()->Find("Road");
    ASSERT_NE(road, nullptr);
    Options().RoadColorR = 255;
    Options().RoadColorG = 128;
    Options().SetRoadColor();
    // Channels are typed from 0 to 255 and divided by 255, so 128 becomes about 0.502. Blue was
    // never typed and stays 0, and alpha is 1.
    const engine::Color orange(1, 128.f / 255.f, 0, 1);
    EXPECT_EQ(road->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(), orange);
    // One button colours three renderers: both road sides have to take the road's colour along
    // with the road itself.
    for (const char* side : {"RoadSideLeft", "RoadSideRight"})
        EXPECT_EQ(runtime->activeScene()->Find(side)->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(),
                  orange)
            << side;

    Options().SkyColorR = 255;
    Options().SetSkyColor();
    auto* changer = Find<Game::EnvironmentChanger>();
    ASSERT_NE(changer, nullptr);
    ASSERT_NE(changer->SkyMaterial(), nullptr) << "the level's sky";
    // The one typed colour has to reach five places: the three gradient properties, the material's
    // own colour and the sky colour held by the Graphics service. Any place left out would go on
    // showing the level's old sky.
    for (const char* property : {Game::EnvironmentChanger::kTopColor, Game::EnvironmentChanger::kMiddleColor, Game::EnvironmentChanger::kBottomColor})
        EXPECT_EQ(changer->SkyMaterial()->GetColor(property), engine::Color(1, 0, 0, 1)) << property;
    EXPECT_EQ(changer->SkyMaterial()->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(runtime->Service<engine::Graphics>().sky, engine::Color(1, 0, 0, 1));
    // The changer alone sets the sky: a listener with no owner to hand it to changes nothing.
    SRSkyboxListener* bare = engine::CreateObject("BareSkyListener")->AddComponent<SRSkyboxListener>();
    // Blue differs from the red set above, so the next check would catch a listener that wrote the
    // sky by itself.
    bare->OnSignal(Trellan::SRChangeSkyboxSignal{engine::Color(0, 0, 1, 1)});
    EXPECT_EQ(runtime->Service<engine::Graphics>().sky, engine::Color(1, 0, 0, 1));

    // The scene has no conveyor: a small one shows the listener's wiring.
    auto floor = std::make_shared<engine::MaterialAsset>(), side = std::make_shared<engine::MaterialAsset>();
    engine::GameObject* belt = engine::CreateObject("Conveyor");
    auto* sideRenderer = belt->AddComponent<engine::MeshRenderer>();
    sideRenderer->SetSharedMaterial(side);
    auto* listener = belt->AddComponent<SRConveyorListener>();
    // Construct gives the listener the bus, so it has to come before SetConveyorColor sends the
    // colours. The floor material is handed over directly, while the side material is reached
    // through the renderer in slot 0.
    listener->Construct(Bus());
    listener->_mainRenderer[0] = engine::Ref<engine::MeshRenderer>(sideRenderer);
    listener->_floorMaterial = floor;
    // The floor gets only green and the side only blue, so a listener that mixed up the two
    // materials would fail both checks.
    Options().ConveyorFloorColorG = 255;
    Options().ConveyorSideColorB = 255;
    Options().SetConveyorColor();
    EXPECT_EQ(floor->color(), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(side->color(), engine::Color(0, 0, 1, 1));
}

TEST_F(DebugOptions, ClearAllLeavesAStoreThatARestartReadsAsNew) {
    Begin();
    Options().Money = 300;
    Options().AddMoney();
    // This key is written straight to PlayerPrefs, not through the wallet or the SaveManager, so
    // the clearing has to empty the whole store and not just the keys those services know.
    engine::PlayerPrefs::SetFloat("Year", 12);
    Options().ClearAllData();
    EXPECT_EQ(TheToast().text(), "All data has been deleted. Please restart game.");
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "frozen until the quit";
    // A service writing back its value meanwhile does not survive the quit.
    Project<CurrencyManager>().Add(CurrencyType::Money, 5);
    // The countdown to the quit must run on real time, because the time scale is 0. After 60
    // frames one second has passed and no quit is asked for; 125 more make 185 frames, just over
    // three seconds.
    Frames(60);
    EXPECT_FALSE(Application::quitRequested());
    Frames(2 * 60 + 5);
    EXPECT_TRUE(Application::quitRequested());

    // A restart played inside one test: TearDown ends the game and lifts the freeze and the quit
    // request, then SetUp prepares a new one. GoogleTest calls TearDown once more at the end, so a
    // fresh fixture has to be standing by then.
    TearDown();
    SetUp();
    Begin();
    EXPECT_EQ(Project<CurrencyManager>().Get(CurrencyType::Money), 0.f);
    EXPECT_FALSE(Project<SaveManager>().HasKey(SaveKeys::Currency(CurrencyType::Money)));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Year"));
}

// Begin is left out on purpose: the options object already exists with the app, but the game scene
// does not. Each of the three calls has to log one warning, and the time scale still at 1 shows
// that ClearAllData stopped before its freeze.
TEST_F(DebugOptions, BeforeTheGameSceneIsComposedAnOptionDoesNothingAndSaysSo) {
    engine::LogCapture log(engine::LogLevel::Warning);
    Options().Money = 40;
    Options().AddMoney();
    Options().LoadLevel();
    Options().ClearAllData();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("not composed"));
    EXPECT_FALSE(app->debugDependencies().composed());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(DebugOptions, LeftControlWithXCompletesAndWithCFailsOnlyDuringARun) {
    Begin();
    int completed = 0, failed = 0;
    Bus().Subscribe<OnLevelCompletedSignal>([&] { ++completed; });
    Bus().Subscribe<OnLevelFailedSignal>([&] { ++failed; });
    GameManager& game = Project<GameManager>();

    Shortcut(engine::KeyCode::X);
    EXPECT_EQ(game.GetState(), GameState::Start) << "the start screen ignores it";
    // The start button's signal moves the game from Start to Game, the only state in which the
    // shortcuts act.
    Bus().Fire<OnButtonStartClickedSignal>();
    Shortcut(engine::KeyCode::C, /*withControl=*/false);
    Shortcut(engine::KeyCode::X, /*withControl=*/false);
    EXPECT_EQ(game.GetState(), GameState::Game) << "plain C and X do nothing";
    Shortcut(engine::KeyCode::X);
    Frames(2);
    EXPECT_EQ(completed, 1);

    // The completed run is over, so the state is put back to Game by hand; without this the fail
    // shortcut would be ignored.
    game.ChangeState(GameState::Game);
    Shortcut(engine::KeyCode::C);
    Frames(2);
    EXPECT_EQ(failed, 1);
    // Read from the listener in the scene rather than from the manager, to show that the change of
    // state was passed on.
    EXPECT_EQ(Find<GameManagerListener>()->_gameState, GameState::End);
}

} // namespace
