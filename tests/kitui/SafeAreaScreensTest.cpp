// A tall phone with a notch at the top and a gesture bar at the bottom: every text
// of the screen UI stays inside the safe area on the start screen, in the run, and
// on the completed and the failed panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "tests/support/GameFixture.h"

namespace {

class SafeAreaScreens : public testutil::GameFixture {
protected:
    static constexpr int kW = 1080, kH = 2400;
    // Pixels from the bottom-left: 90 for the gesture bar, 140 for the notch.
    const engine::Rect safe{0, 90, kW, kH - 90 - 140};

    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        auto& screen = runtime->Service<engine::Screen>();
        screen.SetResolution(kW, kH);
        screen.SetSafeArea(safe);
        StartInGameScene();
        Frames(30);
    }

    // The texts drawn now whose box reaches outside the safe area.
    void ExpectTextsInside(const char* where) {
        std::vector<engine::ui::Text*> texts;
        runtime->activeScene()->FindObjectsOfType(texts);
        int seen = 0;
        for (engine::ui::Text* t : texts) {
            if (t->text().empty() || !t->gameObject().activeInHierarchy()) continue;
            const engine::Rect r = t->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
            if (r.width <= 0 || r.height <= 0) continue; // scaled away
            ++seen;
            const bool inside = r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f &&
                                r.x + r.width <= safe.x + safe.width + 0.5f &&
                                r.y + r.height <= safe.y + safe.height + 0.5f;
            EXPECT_TRUE(inside) << where << ": \"" << t->text() << "\" spans x " << r.x << ".." << r.x + r.width
                                << ", y " << r.y << ".." << r.y + r.height;
        }
        EXPECT_GT(seen, 3) << where;
    }
};

TEST_F(SafeAreaScreens, EveryScreenTextLiesInsideTheSafeArea) {
    ExpectTextsInside("start screen");
    Bus().Fire<Trellan::OnButtonStartClickedSignal>();
    Frames(60);
    ASSERT_EQ(Project<Trellan::GameManager>().GetState(), Trellan::GameState::Game);
    ExpectTextsInside("run");
    Shortcut(engine::KeyCode::X);
    Frames(240);
    ExpectTextsInside("completed panel");
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(120);
    Bus().Fire<Trellan::OnButtonStartClickedSignal>();
    Frames(30);
    Shortcut(engine::KeyCode::C);
    Frames(240);
    ExpectTextsInside("failed panel");
}

} // namespace
