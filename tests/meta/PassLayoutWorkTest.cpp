// Layouts cost nothing while nothing they read changes: the composed start panel left
// alone, and the pass list dragged under a finger (its content slides, its rows stay
// as laid out), look at no layout group or fitter frame after frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/UISystem.h"
#include "tests/meta/PassTestSupport.h"

namespace {

class PassLayoutWork : public passtest::PassGame {
protected:
    uint64_t LookedAt() { return runtime->Service<engine::ui::UISystem>().layoutsLookedAt(); }
};

TEST_F(PassLayoutWork, AStillPanelAndADraggedListLookAtNoLayout) {
    Start();
    Frames(30);
    uint64_t before = LookedAt();
    Frames(30);
    EXPECT_EQ(LookedAt(), before) << "the start panel, left alone";

    Game::BattlePassPopupContentView* view = OpenPopup();
    ASSERT_NE(view, nullptr);
    auto* scroll = Find<engine::ui::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    engine::ui::RectTransform* content = scroll->content.Get();
    ASSERT_NE(content, nullptr);
    Frames(40);
    engine::ScriptedPointer finger(*runtime);
    finger.Press({270, 500});
    Frames(2);
    before = LookedAt();
    const engine::Vector2 start = content->anchoredPosition();
    for (int i = 0; i < 60; ++i) {
        finger.MoveTo({270, 480 + 300 * std::sin(float(i) * 0.1f)});
        Frames(1);
    }
    EXPECT_NE(content->anchoredPosition(), start) << "the list moved under the finger";
    EXPECT_EQ(LookedAt(), before);
    finger.Release();
}

} // namespace
