// The game scene's screens driven as a player would: taps through the event
// system and the developer shortcuts, from the start panel to the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelLabel.h"
#include "kit/shell/LevelLoadingPopup.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SDKSettingData.h"
#include "kit/shell/SaveManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/MainCanvas.h"
#include "kit/ui/Popups.h"
#include "kit/ui/UIManager.h"
#include "kit/feedback/SoundManager.h"
#include "tests/support/EmptyLevelLoader.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;
using engine::Vector2;

namespace {

// Drives the game through scripted pointers and keys and reads the result from panels, signals and
// game state. A test calls Begin before it uses mouse, which is null until then.
class GameUi : public testutil::EmptyLevelGame<testutil::GameFixture> {
protected:
    std::unique_ptr<engine::ScriptedPointer> mouse;

    // `emptyLevels` off: the game's own loader builds the shipped levels.
    void Begin(bool emptyLevels = true) {
        if (emptyLevels) BeginOnEmptyLevels();
        else StartInGameScene();
        // Made after the scene has started, and made anew on each Begin, so that after a TearDown
        // and SetUp the pointer is bound to the current runtime.
        mouse = std::make_unique<engine::ScriptedPointer>(*runtime);
    }
    UICanvasMain& Canvas() { return SceneService<UICanvasMain>(); }
    // The true argument includes inactive objects: tests look up panels such as SettingsPopup
    // while they are still switched off.
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }
    // The panels active now, by type.
    std::vector<UIType> Active() {
        // The result follows the order of the canvas's own list, not the order in which panels
        // opened, so the expected lists in the tests must be written in that order.
        std::vector<UIType> out;
        for (const UI& ui : Canvas().UIList())
            if (ui.UIPanel->gameObject().activeSelf()) out.push_back(ui.UIType);
        return out;
    }
    // Takes the middle of the component's world rectangle, which serves directly as a tap
    // position. The object must have a RectTransform.
    static Vector2 Centre(engine::Component* c) {
        engine::Rect r = c->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Left Control held with k: X completes the run, C fails it.
    void Shortcut(engine::KeyCode k) { Key(k, /*withControl=*/true); }
    // Subscribes a new counter that starts at zero. The handler keeps a raw pointer, so the int
    // lives on the heap: its address stays the same when the counters vector grows, and the
    // fixture owns it across a TearDown and SetUp inside a test.
    template <class S> int* Count() {
        auto* n = new int(0);
        counters.emplace_back(n);
        Bus().Subscribe<S>([n] { ++*n; });
        return n;
    }
    std::vector<std::unique_ptr<int>> counters;
    // The middle of a 540 by 960 screen, which on the start panel is a spot that starts the run.
    const Vector2 screenCentre{270, 480};
    // Frames until the loading popup has faded out; false if it never does.
    bool WaitForLoading(int maxFrames = 300) {
        // Looks before it steps, so a popup that has already gone returns true without running a
        // frame. Both conditions count: a fully transparent popup that still blocks input would
        // swallow the next tap.
        auto* popup = Find<LevelLoadingPopup>();
        for (int i = 0; i < maxFrames; ++i, Frames(1))
            if (popup->alpha() == 0.f && !popup->blocksInput()) return true;
        return false;
    }
};

using Types = std::vector<UIType>;

} // namespace

TEST_F(GameUi, StartTapPlaysOnlyWithThePrimaryButton) {
    Begin();
    EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));
    engine::ScriptedPointer right(*runtime, 1);
    right.Tap(screenCentre);
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start);
    EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));

    // The first finger stays down while the second taps. That tap starts nothing, and the run
    // begins only when the first finger lifts, so the release and not the press is what starts
    // play.
    engine::ScriptedPointer first(*runtime, engine::kTouchPointerBase), second(*runtime, engine::kTouchPointerBase + 1);
    first.Press({270, 200}); // on the start panel, clear of the upgrade row at the edges
    second.Tap(screenCentre);
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start) << "a second finger is not the first touch";
    first.Release();
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Game);
    EXPECT_EQ(Active(), (Types{UIType::HeaderPanel, UIType::GamePanel}));
}

TEST_F(GameUi, CompletionRunsTheLevelEndStepsThenShowsNextWhichReturnsToStart) {
    Begin();
    std::vector<std::function<void()>> held;
    auto* completed = Find<UICompleted>();
    // The first step keeps its continuation, which holds the completed panel halfway; the second
    // continues at once. Both are added before the shortcut completes the run, since completion is
    // what runs them.
    completed->AddLevelEndStep([&](std::function<void()> next) { held.push_back(std::move(next)); });
    completed->AddLevelEndStep([](std::function<void()> next) { next(); });
    mouse->Tap(screenCentre);
    Shortcut(engine::KeyCode::X);
    EXPECT_EQ(Active(), (Types{UIType::HeaderPanel, UIType::CompletedPanel}));
    ASSERT_EQ(held.size(), 1u) << "the first level-end screen is up";
    EXPECT_FALSE(completed->_buttonNext->interactable);
    EXPECT_EQ(completed->_buttonNext->transform().localScale().x, 0.f);

    // Continuing the first step runs the second, which passes straight on to the final panel. The
    // button is interactable at once, while its scale grows from 0 over the frames that follow,
    // hence the wait before measuring it.
    held[0]();
    EXPECT_TRUE(completed->finalPanelShown());
    EXPECT_TRUE(completed->_buttonNext->interactable);
    Frames(40);
    EXPECT_NEAR(completed->_buttonNext->transform().localScale().x, 1.f, 0.06f);

    int* next = Count<OnNextLevelButtonClickedSignal>();
    mouse->Tap(Centre(completed->_buttonNext));
    // The click is counted at once, but the next level and the return to the start panel are given
    // a few frames.
    Frames(3);
    EXPECT_EQ(*next, 1);
    EXPECT_EQ(loader.built, 1);
    EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start);
    EXPECT_EQ(Find<LevelLabel>()->gameObject().GetComponent<engine::ui::Text>()->text(),
              "Level " + std::to_string(Project<LevelManager>().GetEndlessLevelIndex()));
}

TEST_F(GameUi, ASecondTapBeforeThePanelClosesStartsNoSecondLevel) {
    struct Case {
        const char* what;
        engine::KeyCode key;
        bool completed;
    };
    for (Case c : {Case{"next", engine::KeyCode::X, true}, Case{"retry", engine::KeyCode::C, false}}) {
        SCOPED_TRACE(c.what);
        // Each case plays on a fresh game, so the second does not begin with the panels and state
        // left by the first.
        TearDown();
        SetUp();
        loader.built = 0;
        Begin();
        int* next = Count<OnNextLevelButtonClickedSignal>();
        int* retry = Count<OnRetryLevelButtonClickedSignal>();
        // Read before the run. NEXT must raise the index by exactly one and RETRY must leave it
        // alone, so a second accepted click on NEXT would show here as a rise of two.
        const int levelBefore = Project<LevelManager>().GetEndlessLevelIndex();
        mouse->Tap(screenCentre);
        Shortcut(c.key);
        Frames(40);
        engine::ui::Button* button = c.completed ? Find<UICompleted>()->_buttonNext : Find<UIFailed>()->_buttonRetry;
        ASSERT_TRUE(button->gameObject().activeInHierarchy());
        // Two fingers on the button, lifted on following frames: both clicks land
        // before the next level is built.
        engine::ScriptedPointer a(*runtime, engine::kTouchPointerBase), b(*runtime, engine::kTouchPointerBase + 1);
        a.Press(Centre(button));
        b.Press(Centre(button));
        a.Release();
        b.Release();
        Frames(3);
        // Only the button of the case at hand is pressed, so the sum covers both: one counter must
        // be 1 and the other 0.
        EXPECT_EQ(*next + *retry, 1);
        EXPECT_EQ(loader.built, 1);
        EXPECT_EQ(Project<LevelManager>().GetEndlessLevelIndex(), levelBefore + (c.completed ? 1 : 0));
        EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));
    }
}

TEST_F(GameUi, SettingsPopupSwitchesAndSavesTheToggles) {
    std::vector<std::string> opened;
    // Records the address instead of opening it, so the privacy tap can be checked. The handler
    // refers to the local list, so it is taken out again at the end of the test.
    Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    SaveManager().Save(MainCanvasKeys::MusicKey, false); // the same save file, before the game starts
    Begin();
    int* sound = Count<OnButtonSoundClickedSignal>();
    int* music = Count<OnButtonSoundClickedSignal>();
    (void)music;
    auto* popup = Find<SettingsPopup>();
    auto* strip = Find<UISettings>();
    ASSERT_FALSE(popup->gameObject().activeSelf());
    engine::ui::Button* settingsButton = strip->_uiButtonSettings;
    mouse->Tap(Centre(settingsButton));
    ASSERT_TRUE(popup->gameObject().activeSelf());
    Frames(1);

    // Never saved: on. Saved off: shows off, and is saved again as off.
    UIToggle* soundToggle = popup->SoundToggle();
    auto* musicToggle = popup->_musicToggle;
    EXPECT_TRUE(soundToggle->state());
    EXPECT_EQ(soundToggle->gameObject().GetComponent<engine::ui::Image>()->sprite, soundToggle->OnToggleImage);
    EXPECT_FALSE(musicToggle->state());
    EXPECT_EQ(musicToggle->gameObject().GetComponent<engine::ui::Image>()->sprite, musicToggle->OffToggleImage);
    // The test never writes this key, so its presence shows that the popup saved the default state
    // itself.
    EXPECT_TRUE(Project<SaveManager>().HasKey(MainCanvasKeys::SoundKey));

    // Starts as true so that the later false proves two things: the handler ran, and the toggle
    // had already changed when it did.
    bool stateWhenHeard = true;
    Bus().Subscribe<OnButtonSoundClickedSignal>([&] { stateWhenHeard = soundToggle->GetToggleState(); });
    engine::AudioSource* clickSource = SceneService<SoundManager>().soundSource();
    ASSERT_NE(clickSource, nullptr);
    // Taken just before the tap, because the check is that the tap adds one sound to whatever is
    // already playing.
    const int clicksBefore = clickSource->playingOneShots();
    mouse->Tap(Centre(soundToggle));
    EXPECT_EQ(*sound, 1);
    EXPECT_FALSE(stateWhenHeard) << "saved before the signal";
    // The fallback is true, so false can only come from a value that was really saved.
    EXPECT_FALSE(Project<SaveManager>().Load<bool>(MainCanvasKeys::SoundKey, true));
    EXPECT_EQ(soundToggle->gameObject().GetComponent<engine::ui::Image>()->sprite, soundToggle->OffToggleImage);
    EXPECT_EQ(clickSource->playingOneShots(), clicksBefore + 1) << "the click sound";
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start) << "the tap stayed in the popup";

    mouse->Tap(Centre(popup->_buttonPrivacy));
    EXPECT_EQ(opened, std::vector<std::string>{Project<SDKSettingData>().PrivacyUrl});

    mouse->Tap(Centre(popup->_buttonClose));
    // The popup is not expected to switch off at once; it gets 35 frames to close.
    Frames(35);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    Application::SetUrlOpener(nullptr);
}

TEST_F(GameUi, TheAppStartsOnTheLoadingSceneAndMovesOnToTheStartPanel) {
    // Starts the whole app instead of calling Begin, which would go to the game scene without
    // passing through the loading scene.
    app->Start();
    Frames(1);
    ASSERT_EQ(runtime->activeScene()->name(), "Loading");
    // Starts at 1 because one frame has already run. The limit of 300 in the loop keeps a loading
    // scene that never ends from hanging the test; the scene name check after it then fails.
    int frames = 1;
    while (runtime->activeScene()->name() == "Loading" && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(runtime->activeScene()->name(), "Game");
    EXPECT_GE(frames, 60) << "the loading screen stays at least a second";
    EXPECT_LE(frames, 100);
    Frames(2);
    EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));
}

TEST_F(GameUi, TheSettingsSignalsGrowAndShrinkTheHeaderStrip) {
    Begin();
    auto* strip = Find<UISettings>();
    const float start = strip->backgroundHeight();
    // A strip of zero height would let the final comparison pass without showing that the strip
    // had shrunk back to a real size.
    ASSERT_GT(start, 0.f);
    // The signals are fired directly, with no button or popup involved, so only the strip's own
    // response is measured, 15 frames after each signal.
    Bus().Fire<OnButtonSettingsOpenSignal>();
    Frames(15);
    EXPECT_FLOAT_EQ(strip->backgroundHeight(), UISettings::OpenHeight);
    Bus().Fire<OnButtonSettingsCloseSignal>();
    Frames(15);
    EXPECT_FLOAT_EQ(strip->backgroundHeight(), start);
}

TEST_F(GameUi, SteerHintGoesOnceThePlayerDragsAndComesBackNextRun) {
    Begin();
    auto* hint = Find<SteerHint>();
    ASSERT_NE(hint, nullptr);
    mouse->Tap(screenCentre);
    Frames(2);
    EXPECT_TRUE(hint->gameObject().activeInHierarchy()) << "shown as the run starts";
    mouse->Press(screenCentre);
    mouse->Hold(2);
    EXPECT_TRUE(hint->gameObject().activeSelf()) << "a press alone is no steering";
    // Moves 80 units to the right in 6 steps. The check after it reads activeSelf, so the hint
    // itself must be switched off and not merely hidden by an inactive parent.
    mouse->Drag(screenCentre, screenCentre + Vector2(80, 0), 6);
    mouse->Release();
    Frames(1);
    EXPECT_FALSE(hint->gameObject().activeSelf());

    Shortcut(engine::KeyCode::C);
    Frames(40);
    mouse->Tap(Centre(Find<UIFailed>()->_buttonRetry));
    // The loading popup swallows taps until it has gone, so without this wait the next tap would
    // not start the run. The hint pointer found at the top is used again, so it is the same object
    // that must come back.
    ASSERT_TRUE(WaitForLoading());
    mouse->Tap(screenCentre);
    Frames(2);
    EXPECT_TRUE(hint->gameObject().activeInHierarchy()) << "shown again for the next run";
}

// The loading popup covers the start panel after NEXT and RETRY: taps while the bar
// runs or fades start nothing, the first tap after it has gone starts the run. An
// empty level (no record moves the bar) ends its loading all the same.
TEST_F(GameUi, AStartTapWhileTheNextLevelLoadsIsIgnoredAndOneAfterItStartsTheRun) {
    struct Case {
        const char* what;
        bool emptyLevels;
        engine::KeyCode key;
    };
    for (Case c : {Case{"next, empty level", true, engine::KeyCode::X}, Case{"next, shipped level", false, engine::KeyCode::X},
                   Case{"retry, shipped level", false, engine::KeyCode::C}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Begin(c.emptyLevels);
        auto& game = Project<GameManager>();
        mouse->Tap(screenCentre);
        ASSERT_EQ(game.GetState(), GameState::Game);
        Shortcut(c.key);
        Frames(40);
        engine::ui::Button* button =
            c.key == engine::KeyCode::X ? Find<UICompleted>()->_buttonNext : Find<UIFailed>()->_buttonRetry;
        mouse->Tap(Centre(button));
        Frames(2);
        auto* popup = Find<LevelLoadingPopup>();
        ASSERT_EQ(popup->alpha(), 1.f);
        EXPECT_EQ(Active(), (Types{UIType::StartPanel, UIType::HeaderPanel}));
        // Taps again and again while the popup is visible, and the game must stay in Start after
        // each tap. A pass adds 5 to the count, so the limit of 300 ends the loop after 60 passes
        // if the popup never fades.
        int frames = 0;
        while (popup->alpha() > 0.f && frames < 300) {
            mouse->Tap(screenCentre);
            EXPECT_EQ(game.GetState(), GameState::Start) << "tapped " << frames << " frames into loading";
            Frames(4);
            frames += 5;
        }
        // The loop above ends on zero alpha alone; this also waits until the popup no longer
        // blocks input, so that the tap below is the first one able to reach the start panel.
        ASSERT_TRUE(WaitForLoading()) << "the loading popup never went";
        mouse->Tap(screenCentre);
        EXPECT_EQ(game.GetState(), GameState::Game);
    }
}
