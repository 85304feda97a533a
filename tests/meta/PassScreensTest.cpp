// The pass as a player sees it at the phone's 540x960, drawn offscreen: the popup
// opened on a saved step shows that step's row at the top of the list, selected,
// the steps before it claimed; the start screen shows the pass button and the
// badges of saved boosts counting down, inside a notched safe area. Skipped without
// GL; GR_RENDER_TEST_OUT keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/input/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/Graphics.h"
#include "tests/meta/PassTestSupport.h"

namespace {

using namespace std::chrono_literals;
constexpr int kW = 540, kH = 960;

class PassScreens : public passtest::PassGame {
protected:
    // Opens the renderer; false (test skipped) without GL.
    bool OpenRenderer() {
        engine::Graphics& g = runtime->Service<engine::Graphics>();
        g.SetTargetSize({kW, kH});
        runtime->Service<engine::Screen>().SetResolution(kW, kH);
        if (std::string error = off.Open(g.assets(), kW, kH); !error.empty()) {
            skip = error;
            return false;
        }
        return true;
    }
    engine::Image Capture(const std::string& keepAs) {
        engine::Graphics& g = runtime->Service<engine::Graphics>();
        g.BuildFrame();
        engine::Image img;
        EXPECT_TRUE(off.Capture(g.frame(), img));
        if (const char* out = std::getenv("GR_RENDER_TEST_OUT")) engine::WritePng(img, std::string(out) + "/" + keepAs + ".png");
        return img;
    }
    // The mean colour of a 5x5 patch (x, y from the top-left).
    static engine::Rgba8 At(const engine::Image& img, int x, int y) { return img.Average(x - 2, y - 2, 5, 5); }

    engine::OffscreenRenderer off;
    std::string skip;
};

bool Near(engine::Rgba8 c, unsigned hex, int tol = 14) {
    const int r = int(hex >> 16 & 255), g = int(hex >> 8 & 255), b = int(hex & 255);
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}
std::string Rgb(engine::Rgba8 c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST_F(PassScreens, ThePopupOpensOnTheCurrentStep) {
    Saved(Game::PassSaveKeys::StepIndex, int32_t(12));
    Start();
    if (!OpenRenderer()) GTEST_SKIP() << skip;
    auto* view = OpenPopup();
    Frames(40);
    const engine::Image img = Capture("pass_popup");
    auto rectOf = [](engine::Component* c) { return c->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect(); };

    // Row 12 is the first under the viewport's top edge and shows selected.
    const engine::Rect row = rectOf(view->Rows()[12]);
    const engine::Rect viewport = view->_scrollRect->viewport->worldRect();
    EXPECT_NEAR(row.yMax(), viewport.yMax(), 1.f);
    const int rowY = kH - int(row.center().y);
    const auto selected = At(img, 233, rowY);
    EXPECT_TRUE(Near(selected, 0x45568a)) << "selected row background " << Rgb(selected);
    // Its dot shows the step number on the dark disc.
    const auto dot = At(img, kW / 2 - 13, rowY + 13);
    EXPECT_TRUE(Near(dot, 0x08101c, 20)) << "current dot " << Rgb(dot);
    const engine::Rect prev = rectOf(view->Rows()[13]);
    const auto next = At(img, 233, kH - int(prev.center().y));
    EXPECT_TRUE(Near(next, 0x2d3658)) << "next row background " << Rgb(next);
    // The title bar and the window stand inside the screen.
    EXPECT_TRUE(Near(At(img, 100, 110), 0xf08a1c, 20)) << "title bar " << Rgb(At(img, 100, 110));
    // Both reward buttons of the row are readable: their icons are drawn.
    const engine::Rect paid = rectOf(view->Rows()[12]->_buttonPaid->_icon);
    EXPECT_FALSE(Near(At(img, int(paid.center().x), kH - int(paid.center().y)), 0x7a5a1c)) << "paid icon";
}

TEST_F(PassScreens, TheStartScreenShowsThePassButtonAndCountingBadgesInsideTheSafeArea) {
    // Two boosts saved by an earlier session, claimed 5 minutes ago.
    using Game::BattlePassItemType;
    const engine::SaveTime claimed = clock.Now() - 5min;
    Saved(Game::PassSaveKeys::RewardTimeList,
          std::vector<Game::BattlePassRewardTime>{{claimed, claimed + 30min, {BattlePassItemType::DoubleGun, 30, {}}},
                                                  {claimed, claimed + 90min, {BattlePassItemType::GoldGun, 90, {}}}});
    // A notch of 60 pixels on top.
    runtime->Service<engine::Screen>().SetResolution(kW, kH);
    runtime->Service<engine::Screen>().SetSafeArea({0, 0, float(kW), float(kH - 60)});
    Start();
    if (!OpenRenderer()) GTEST_SKIP() << skip;
    Frames(30);
    auto* badges = Find<Game::BattlePassRewardCooldownController>();
    ASSERT_EQ(badges->Visible().size(), 2u);
    EXPECT_EQ(badges->Visible()[0]->_countdownText->text(), "00:25:00");
    EXPECT_EQ(badges->Visible()[1]->_countdownText->text(), "01:25:00");
    Frames(60);
    EXPECT_EQ(badges->Visible()[0]->_countdownText->text(), "00:24:59") << "counting down";
    EXPECT_EQ(badges->Visible()[1]->_countdownText->text(), "01:24:59");
    const engine::Image img = Capture("pass_start");
    // Both extra guns come on at every level's creation, and the triple gun puts the
    // double-gun badge away until the next level: only the gold one is drawn.
    EXPECT_FALSE(badges->Visible()[0]->gameObject().activeInHierarchy()) << "double-gun badge";
    EXPECT_TRUE(badges->Visible()[1]->gameObject().activeInHierarchy()) << "gold-gun badge";
    for (auto* v : badges->Visible()) {
        if (!v->gameObject().activeInHierarchy()) continue;
        const engine::Rect r = v->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
        EXPECT_LE(r.yMax(), float(kH - 60)) << "below the notch";
        EXPECT_LE(r.xMax(), float(kW));
        const auto back = At(img, int(r.xMax()) - 8, kH - int(r.center().y));
        EXPECT_LT(back.r, 50) << "badge background " << Rgb(back);
    }
    auto* button = Find<Game::BattlePassShopButton>();
    const engine::Rect b = button->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
    EXPECT_LE(b.yMax(), float(kH - 60));
    EXPECT_GE(b.x, 0.f);
    const engine::Rect key = button->_keyIcon->worldRect();
    const auto gold = At(img, int(key.x + key.width * 0.12f), kH - int(key.center().y));
    EXPECT_TRUE(gold.r > 150 && gold.g > 110 && gold.b < 90) << "key icon " << Rgb(gold);
}

TEST_F(PassScreens, TheRewardPopupShowsBothRewardsOfAClaimedStep) {
    Start();
    if (!OpenRenderer()) GTEST_SKIP() << skip;
    AddKeys(Pass().GetCurrentStep().RequiredKey);
    auto* view = OpenPopup();
    view->Rows()[0]->_buttonFree->Clicked();
    Frames(40);
    const engine::Image img = Capture("pass_reward");
    auto* rewards = Find<Game::BattlePassRewardedPopup>();
    ASSERT_EQ(rewards->ItemCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* item = rewards->Items()[i].Get();
        const engine::Rect r = item->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
        EXPECT_GE(r.x, 0.f);
        EXPECT_LE(r.xMax(), float(kW));
        // The icon has grown in: its centre is not the item's background.
        const engine::Rect icon = item->_icon->rectTransform()->worldRect();
        EXPECT_GT(icon.width, 40.f);
        EXPECT_FALSE(Near(At(img, int(icon.center().x), kH - int(icon.center().y)), 0x2d3658)) << "item " << i;
    }
    EXPECT_LT(rewards->Items()[0]->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect().x,
              rewards->Items()[1]->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect().x)
        << "listed in claim order, left to right";
}

} // namespace
