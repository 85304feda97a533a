// The developer canvas driven as a developer would: F2, taps on its controls and
// typed digits, in a whole game composed headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "kit/devtools/Toast.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/UIManager.h"
#include "tests/support/EmptyLevelLoader.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;
using engine::Vector2;

namespace {

class DeveloperCanvas : public testutil::EmptyLevelGame<testutil::GameFixture> {
protected:
    std::unique_ptr<engine::ScriptedPointer> mouse;

    void Begin() {
        BeginOnEmptyLevels();
        LevelContainerData levels;
        for (int i = 1; i <= 12; ++i) levels.Levels.push_back("Level_" + std::to_string(i));
        // The level list has to be in place before F2 opens the canvas, so that the dropdown is
        // filled from these twelve names and its length and ends are known.
        Project<LevelManager>().SetLevelContainer(levels);
        mouse = std::make_unique<engine::ScriptedPointer>(*runtime);
        Frames(2);
        Key(engine::KeyCode::F2);
        // Cleared last, so that files loaded while the game was composed do not count as loads
        // made from the canvas.
        loader.files.clear();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        Application::ClearQuitRequest();
        GameFixture::TearDown();
    }
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }
    DevelopmentPanel& Panel() { return *Find<DevelopmentPanel>(); }
    // Taps the centre of the control's own rectangle, so the tap takes the pointer's path through
    // the UI instead of calling the control directly. The component's object must carry a
    // RectTransform.
    void Tap(engine::Component* c) {
        engine::Rect r = c->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
        mouse->Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    engine::GameObject* MainCanvas() { return &Find<UICanvasMain>()->gameObject(); }
    const std::string& ToastText() { return Find<Toast>()->text(); }
};

TEST_F(DeveloperCanvas, TheThirdEntryLoadsLevelThreeOpensTheStartPanelAndCloses) {
    Begin();
    ASSERT_TRUE(Panel().isOpen());
    EXPECT_FALSE(MainCanvas()->activeSelf()) << "the developer canvas stands in for the main one";
    Dropdown* dropdown = Panel().GetDropDownLevelAdd()->GetDropdown();
    ASSERT_EQ(dropdown->options().size(), 12u);
    EXPECT_EQ(dropdown->options().front(), "Level 1");
    EXPECT_EQ(dropdown->options().back(), "Level 12");
    EXPECT_EQ(Panel().GetDropDownLevelButton()->levelIndex(), 1) << "the entry shown is the level loaded";

    Tap(dropdown->_captionButton);
    ASSERT_TRUE(dropdown->expanded());
    // Entries count from 0 and levels from 1: entry 2 reads "Level 3", so the button must load
    // file 3.
    Tap(dropdown->OptionButton(2));
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(dropdown->value(), 2);
    Tap(Panel().GetDropDownLevelButton());
    Frames(3);
    EXPECT_EQ(loader.files, (std::vector<int>{3}));
    // Loading from this canvas moves the saved progress: both counters are written as 3, unlike
    // LoadLevel in the debug options, which leaves them alone.
    EXPECT_EQ(Project<SaveManager>().Load<int>(SaveKeys::Level, 0), 3);
    EXPECT_EQ(Project<SaveManager>().Load<int>(SaveKeys::EndlessLevel, 0), 3);
    EXPECT_EQ(ToastText(), "Level loaded");
    // A quarter of a second for the canvas to close and the main one to come back, before the
    // panels' opacity is read.
    Frames(15);
    EXPECT_FALSE(Panel().isOpen());
    ASSERT_TRUE(MainCanvas()->activeSelf());
    engine::Transform& main = MainCanvas()->transform();
    bool startShown = false;
    // Every active panel that has a CanvasGroup must be fully opaque, which catches a fade left
    // halfway. Hidden panels are skipped, and the start panel has to be among those shown.
    for (int i = 0; i < main.childCount(); ++i) {
        engine::GameObject& child = main.GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        if (auto* g = child.GetComponent<engine::ui::CanvasGroup>()) {
            EXPECT_EQ(g->alpha, 1.f) << child.name();
        }
        startShown = startShown || child.name() == "StartPanel";
    }
    EXPECT_TRUE(startShown);
}

TEST_F(DeveloperCanvas, TheMoneyFieldKeepsTheLastNumberTypedAndItsButtonChangesNothing) {
    Begin();
    NumberField* field = Panel().GetInputFieldMoney();
    auto* money = Find<DevelopmentButtonMoneySave>();
    Tap(field);
    ASSERT_TRUE(field->focused());
    // The letter at the end must be dropped: the field takes the three digits and still reads 125.
    for (auto k : {engine::KeyCode::Num1, engine::KeyCode::Num2, engine::KeyCode::Num5, engine::KeyCode::A})
        Key(k);
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(money->money(), 125.f);
    Key(engine::KeyCode::Period);
    EXPECT_EQ(money->money(), 125.f) << "\"125.\" is not a number: the last one stays";
    Tap(money);
    // The button holds 125, yet tapping it must leave the wallet at its starting 0.
    EXPECT_EQ(Project<CurrencyManager>().Get(CurrencyType::Money), 0.f);
}

TEST_F(DeveloperCanvas, TheSliderSetsTheTimeScaleAndResetReturnsToTheDefault) {
    Begin();
    engine::ui::Slider* slider = Panel().timeScaleSlider();
    engine::Rect r = slider->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
    // Three quarters along the slider gives 1.5, as on a range from 0 to 2. The value comes from a
    // screen position, so a small tolerance is allowed.
    mouse->Tap({r.x + r.width * 0.75f, r.y + r.height / 2});
    EXPECT_NEAR(engine::Time::timeScale(), 1.5f, 0.02f);
    Tap(Find<DevelopmentButtonTimeScaleReset>());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // The handle has to follow the reset, or it would still point at 1.5 while the game runs at 1.
    EXPECT_EQ(slider->value(), 1.f);
    EXPECT_EQ(ToastText(), "Time scale resetted.");
}

TEST_F(DeveloperCanvas, ResetAllClearsTheStoreAndQuitsThreeSecondsLater) {
    Begin();
    Project<CurrencyManager>().Add(CurrencyType::Money, 40);
    Tap(Find<DevelopmentButtonResetAll>());
    EXPECT_EQ(ToastText(), "The system will shut down after 3 seconds. Don't forget to kill the game");
    Project<CurrencyManager>().Add(CurrencyType::Money, 5); // written back meanwhile
    // 185 frames are just over the three seconds announced. The key must be gone although 5 was
    // added after the reset, so clearing the store once, at the tap, would not be enough.
    Frames(3 * 60 + 5);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(Project<SaveManager>().HasKey(SaveKeys::Currency(CurrencyType::Money)));
}

} // namespace
