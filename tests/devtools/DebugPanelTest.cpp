// The debug panel over the composed game: opened by F1 or a third finger, pressing
// its buttons calls the same options, and a press on it never reaches the game.
#include <gtest/gtest.h>

#include "engine/debug/DebugPanel.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedPointer.h"
#include "game/devtools/GameDebugOptions.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "tests/support/EmptyLevelLoader.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;

namespace {

class DebugPanelOverGame : public testutil::EmptyLevelGame<testutil::GameFixture> {
protected:
    void Begin() { BeginOnEmptyLevels(); }
    engine::DebugPanel& Panel() { return runtime->Service<engine::DebugPanel>(); }
    // ItemRect fills r with x, y, width and height, so the centre is the corner plus half the
    // size. The check is the non-fatal kind because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    engine::Vector2 CentreOf(const char* option) {
        float r[4] = {};
        EXPECT_TRUE(Panel().ItemRect(option, r)) << option;
        return {r[0] + r[2] / 2, r[1] + r[3] / 2};
    }
};

TEST_F(DebugPanelOverGame, F1AndAThirdFingerOpenAndCloseIt) {
    Begin();
    EXPECT_FALSE(Panel().open());
    Key(engine::KeyCode::F1);
    EXPECT_TRUE(Panel().open());
    EXPECT_GT(Panel().lastVertexCount(), 0);
    Key(engine::KeyCode::F1);
    EXPECT_FALSE(Panel().open());
    // A closed panel must build no vertices at all, so it costs the game no drawing.
    EXPECT_EQ(Panel().lastVertexCount(), 0);

    engine::ScriptedPointer a(*runtime, engine::kTouchPointerBase), b(*runtime, engine::kTouchPointerBase + 1),
        c(*runtime, engine::kTouchPointerBase + 2);
    a.Press({100, 100});
    b.Press({200, 100});
    EXPECT_FALSE(Panel().open()) << "two fingers are play";
    c.Press({300, 100});
    EXPECT_TRUE(Panel().open());
    // Lifting the fingers passes back through two and one. Only the third finger coming down
    // toggles the panel, so it has to stay open.
    c.Release();
    b.Release();
    a.Release();
    EXPECT_TRUE(Panel().open());
}

TEST_F(DebugPanelOverGame, ItsButtonsCallTheOptionsAndItsPressesNeverReachTheGame) {
    Begin();
    Key(engine::KeyCode::F1);
    Frames(1);
    app->debugOptions().Money = 70;
    engine::ScriptedPointer finger(*runtime, engine::kTouchPointerBase);
    finger.Tap(CentreOf("AddMoney"));
    Frames(1);
    EXPECT_EQ(Project<CurrencyManager>().Get(CurrencyType::Money), 70.f);
    // The start panel under it takes a tap anywhere; this one was the panel's.
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Start);

    // A point 40 to the right of the window's edge and 40 below its top. The assertion makes sure
    // it is still on the screen, since a tap outside would prove nothing.
    const float x = Panel().windowX() + Panel().windowWidth() + 40, y = Panel().windowY() + 40;
    ASSERT_LT(x, float(engine::Screen::width()));
    finger.Tap({x, y});
    Frames(1);
    EXPECT_EQ(Project<GameManager>().GetState(), GameState::Game) << "a tap beside the panel starts the run";
}

TEST_F(DebugPanelOverGame, ARangedValueDraggedOnThePanelStaysInItsRange) {
    Begin();
    Key(engine::KeyCode::F1);
    Frames(1);
    float r[4] = {};
    ASSERT_TRUE(Panel().ItemRect("Level", r));
    engine::ScriptedPointer mouse(*runtime);
    // The drag starts inside the row and ends 300 past its right edge, in 8 moves, so the value is
    // pushed beyond its maximum and must stop at 70.
    mouse.Drag({r[0] + 2, r[1] + r[3] / 2}, {r[0] + r[2] + 300, r[1] + r[3] / 2}, 8);
    EXPECT_EQ(app->debugOptions().Level, 70);
    // The same to the left: from 30% of the row's width to 300 before it, which must stop at 1.
    mouse.Drag({r[0] + r[2] * 0.3f, r[1] + r[3] / 2}, {r[0] - 300, r[1] + r[3] / 2}, 8);
    EXPECT_EQ(app->debugOptions().Level, 1);
}

} // namespace
