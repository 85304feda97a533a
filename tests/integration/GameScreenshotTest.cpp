// Frames of the game as a player sees them, drawn offscreen at the phone's 540x960:
// where the gun sits during a run, what the first frames after NEXT and RETRY show,
// the level-end rows and a gate being passed. An object's pixels are found by
// drawing the frame twice, once with the object moved far out of view: whatever
// changed is the object. Skipped without GL; GR_RENDER_TEST_OUT keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelend/LevelEnd.h"
#include "tests/player/RunDriver.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/ui/MainCanvas.h"
#include "kit/ui/UIPanel.h"
#include "tests/support/GameFixture.h"

namespace {

// Where an object's pixels lie in a frame.
struct Coverage {
    Coverage(int width, int height) : kW(width), kH(height), minX(width), minY(height) {}
    int kW, kH;
    long pixels = 0;
    int minX, maxX = -1, minY, maxY = -1;
    double meanY = 0;
    std::vector<uint8_t> mask = std::vector<uint8_t>(size_t(kW * kH));
    // Pixels of both.
    long Overlap(const Coverage& o) const {
        long n = 0;
        for (size_t i = 0; i < mask.size(); ++i) n += mask[i] & o.mask[i];
        return n;
    }
    // Pixels of this inside the other's bounding box.
    long InsideBoxOf(const Coverage& o) const {
        long n = 0;
        for (int y = std::max(0, o.minY); y <= std::min(kH - 1, o.maxY); ++y)
            for (int x = std::max(0, o.minX); x <= std::min(kW - 1, o.maxX); ++x) n += mask[size_t(y * kW + x)];
        return n;
    }
};

class GameScreenshot : public testutil::GameFixture {
protected:
    // The phone's size unless a test asks for another.
    explicit GameScreenshot(int width = 540, int height = 960) : kW(width), kH(height) {}

    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        runtime->Service<engine::Screen>().SetResolution(kW, kH);
        StartInGameScene();
        Frames(30);
        runtime->Service<engine::Graphics>().SetTargetSize({kW, kH});
        if (std::string error = off.Open(runtime->Service<engine::Graphics>().assets(), kW, kH); !error.empty()) skip = error;
        mouse = std::make_unique<engine::ScriptedPointer>(*runtime);
    }
    void TearDown() override {
        mouse.reset();
        GameFixture::TearDown();
    }

    engine::Image Capture(const std::string& keepAs = "") {
        engine::Graphics& g = runtime->Service<engine::Graphics>();
        g.BuildFrame();
        engine::Image img;
        EXPECT_TRUE(off.Capture(g.frame(), img));
        if (const char* out = std::getenv("GR_RENDER_TEST_OUT"); out && !keepAs.empty())
            engine::WritePng(img, std::string(out) + "/" + keepAs + ".png");
        return img;
    }

    // The pixels that change when `objects` are moved far below the road.
    Coverage PixelsOf(const std::vector<engine::Transform*>& objects) {
        std::vector<engine::Vector3> at;
        for (engine::Transform* t : objects) at.push_back(t->position());
        return PixelsChangedBy([&](bool away) {
            for (size_t i = 0; i < objects.size(); ++i)
                objects[i]->SetPosition(away ? at[i] + engine::Vector3(0, -1000, 0) : at[i]);
        });
    }
    // The pixels of UI objects: those that change when they are switched off.
    Coverage PixelsOfUi(const std::vector<engine::GameObject*>& objects) {
        return PixelsChangedBy([&](bool away) {
            for (engine::GameObject* o : objects) o->SetActive(!away);
        });
    }
    // The pixels that change between the frame as it is and the frame with
    // `move(true)` applied; `move(false)` puts everything back.
    Coverage PixelsChangedBy(const std::function<void(bool)>& move) {
        const engine::Image with = Capture();
        move(true);
        const engine::Image without = Capture();
        move(false);
        Coverage c(kW, kH);
        long sumY = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(4 * (y * kW + x));
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(int(with.pixels[i + size_t(k)]) - int(without.pixels[i + size_t(k)]));
                if (d <= 30) continue;
                ++c.pixels, sumY += y;
                c.mask[size_t(y * kW + x)] = 1;
                c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
            }
        c.meanY = c.pixels ? double(sumY) / double(c.pixels) : 0;
        return c;
    }

    Game::PlayerBase& Player() {
        return *runtime->activeScene()->FindObjectOfType<Game::PlayerManager>(true)->Player();
    }
    Coverage Gun() { return PixelsOf({&Player().transform()}); }
    std::vector<engine::Transform*> Gates() {
        std::vector<engine::Transform*> out;
        if (engine::GameObject* level = Project<Trellan::LevelManager>().GetActiveLevelGameObject())
            for (Game::Gate* g : level->GetComponentsInChildren<Game::Gate>())
                if (g->gameObject().activeInHierarchy()) out.push_back(&g->transform());
        return out;
    }

    Trellan::GameState State() { return Project<Trellan::GameManager>().GetState(); }
    void TapStart() { mouse->Tap({270, 480}); }
    void TapButton(engine::ui::Button* b) {
        const engine::Rect r = b->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
        mouse->Tap({r.x + r.width / 2, r.y + r.height / 2});
    }

    const int kW, kH;
    engine::OffscreenRenderer off;
    std::string skip;
    std::unique_ptr<engine::ScriptedPointer> mouse;
};

} // namespace

// The design's framing: the gun in the lower third, and road just passed leaving the
// frame at once, so a passed pickup and its label do not fill the screen.
TEST_F(GameScreenshot, TheGunRidesInTheLowerThirdAndPassedPickupsLeaveTheFrame) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    const Coverage atStart = Gun();
    Capture("framing_start");
    EXPECT_GT(atStart.pixels, 2000);
    EXPECT_GT(atStart.meanY, kH * 2.0 / 3) << "on the start screen";
    EXPECT_LT(atStart.maxY, kH - 1) << "the gun is cut by the bottom edge";

    // Level 1's first pickups are the two cylinders 56 m down the road.
    std::vector<engine::Transform*> pickups;
    for (engine::Transform* t : Project<Trellan::LevelManager>().GetActiveLevelGameObject()->transform().children())
        if (std::fabs(t->position().z - 56.f) < 0.5f) pickups.push_back(t);
    ASSERT_EQ(pickups.size(), 2u);

    TapStart();
    ASSERT_EQ(State(), Trellan::GameState::Game);
    while (Player().transform().position().z < 56.f + 5.f) Frames(1);
    const Coverage running = Gun();
    Capture("framing_passed_pickup");
    EXPECT_GT(running.meanY, kH * 2.0 / 3) << "during the run";
    EXPECT_LT(PixelsOf(pickups).pixels, 50) << "pickups 5 m behind the player are still in view";
}

// NEXT and RETRY cut the camera to the new start: from the first frame the gun is in
// its place and no gate of the new level stands between it and the camera. The guns
// themselves come into the hands 0.1 s later and the extra hands slide out, so the
// first frames hold less of it, but all of it lies where the gun stood before.
TEST_F(GameScreenshot, AfterNextAndRetryTheGunIsInPlaceAndNoGateCoversTheView) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    const Coverage before = Gun();
    for (engine::KeyCode key : {engine::KeyCode::X, engine::KeyCode::C}) {
        const char* what = key == engine::KeyCode::X ? "next" : "retry";
        SCOPED_TRACE(what);
        TapStart();
        Frames(120);
        Shortcut(key);
        Frames(240);
        engine::ui::Button* button = key == engine::KeyCode::X
                                         ? runtime->activeScene()->FindObjectOfType<Trellan::UICompleted>(true)->_buttonNext
                                         : runtime->activeScene()->FindObjectOfType<Trellan::UIFailed>(true)->_buttonRetry;
        ASSERT_TRUE(button->interactable);
        TapButton(button);
        for (int frame = 0; frame < 24; frame += 3) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const Coverage gun = Gun();
            // The closing panel's dim still lies over it in the first frames.
            EXPECT_GT(gun.pixels, frame < 6 ? before.pixels / 6 : before.pixels / 2);
            EXPECT_GT(gun.InsideBoxOf(before), gun.pixels * 9 / 10) << "the gun is off its place";
            EXPECT_GT(gun.minY, kH / 2);
            EXPECT_GT(gun.meanY, kH * 0.6);
            const std::vector<engine::Transform*> gates = Gates();
            if (!gates.empty()) {
                const Coverage g = PixelsOf(gates);
                EXPECT_LT(g.maxY, gun.minY) << "a gate reaches down over the gun";
                EXPECT_LT(g.pixels, kW * kH / 4) << "a gate fills the view";
            }
            if (frame == 0) Capture(std::string("after_") + what);
            Frames(3);
        }
        // Once in, all three guns stand as they did before.
        Frames(6);
        const Coverage in = Gun();
        EXPECT_GT(in.pixels, before.pixels * 9 / 10);
        EXPECT_GT(in.InsideBoxOf(before), in.pixels * 9 / 10);
        Frames(114);
        ASSERT_EQ(State(), Trellan::GameState::Start);
    }
}

// Driving through a gate: its title and value shrink away with it, in their places,
// instead of collapsing full size onto one point over each other.
TEST_F(GameScreenshot, APassedGateShrinksItsLabelsAwayWithoutPilingThemUp) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    std::vector<std::vector<engine::Transform*>> gates; // the labels of each gate of the first pair
    for (engine::Transform* gate : Gates())
        if (std::fabs(gate->position().z - 14.f) < 0.5f) {
            gates.emplace_back();
            for (engine::WorldText* t : gate->gameObject().GetComponentsInChildren<engine::WorldText>())
                if (!t->text().empty()) gates.back().push_back(&t->transform());
        }
    ASSERT_EQ(gates.size(), 2u);
    TapStart();
    while (Player().transform().position().z < 13.5f) Frames(1);
    for (int frame = 0; frame < 18; frame += 3) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 6) Capture("gate_passed");
        for (const auto& labels : gates) {
            std::vector<Coverage> each;
            for (engine::Transform* t : labels) each.push_back(PixelsOf({t}));
            for (size_t a = 0; a < each.size(); ++a)
                for (size_t b = a + 1; b < each.size(); ++b)
                    EXPECT_LT(each[a].Overlap(each[b]), 30) << "two labels of a gate drawn over each other";
        }
        Frames(3);
    }
}

// The level-end rows seen from the end camera: every row's multiplier and every
// block's value inside the frame, and none drawn over another. With the completed
// panel up (banner, upgrade cards, NEXT), the multipliers of the row broken last and
// of the row the player ran into still show whole between them.
TEST_F(GameScreenshot, TheLevelEndRowsShowTheirLabelsInsideTheFrameAndApart) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    int completed = 0;
    Bus().Subscribe<Trellan::OnLevelCompletedSignal>([&] { ++completed; });
    playertest::RunDriver driver(*runtime);
    ASSERT_TRUE(driver.Start());
    driver.Run(60 * 60, playertest::Scripted({{0, 0.f}}), [&] { return completed > 0; });
    driver.Release();
    ASSERT_EQ(completed, 1);
    Frames(90); // the end camera settles, the panel shows its upgrade cards
    auto* end = runtime->activeScene()->FindObjectOfType<Game::LevelEnd>(true);
    ASSERT_TRUE(end);
    std::vector<engine::Transform*> multipliers, values;
    // Broken blocks are gone: the labels are looked up under the rows as they stand.
    // Rows passed before the last one broken may leave the frame at its bottom.
    const float playerZ = Player().transform().position().z;
    engine::Transform *before = nullptr, *ranInto = nullptr;
    const std::vector<Game::LevelEndPart*>& rows = end->CreatedLevelEnds();
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool behind = rows[r]->transform().position().z < playerZ;
        if (behind) before = &rows[r]->_multiplierTMP->transform();
        else if (!ranInto) ranInto = &rows[r]->_multiplierTMP->transform();
        const bool shown = !behind || r + 1 == rows.size() || rows[r + 1]->transform().position().z >= playerZ;
        for (engine::WorldText* t : rows[r]->gameObject().GetComponentsInChildren<engine::WorldText>())
            if (t != rows[r]->_multiplierTMP) values.push_back(&t->transform());
            else if (shown) multipliers.push_back(&t->transform());
    }
    ASSERT_FALSE(multipliers.empty());
    ASSERT_FALSE(values.empty());
    ASSERT_TRUE(before && ranInto) << "the run ended outside the rows";
    Capture("level_end_rows");
    std::vector<Coverage> underPanel;
    for (engine::Transform* t : {before, ranInto}) underPanel.push_back(PixelsOf({t}));

    std::vector<engine::ui::Canvas*> canvases;
    runtime->activeScene()->FindObjectsOfType(canvases);
    ASSERT_FALSE(canvases.empty());
    for (engine::ui::Canvas* c : canvases) c->gameObject().SetActive(false);
    Capture("level_end_rows_without_panels");
    for (size_t i = 0; i < underPanel.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the row broken last" : "the row run into");
        const Coverage bare = PixelsOf({i == 0 ? before : ranInto});
        EXPECT_GT(bare.pixels, 150) << "too small to read";
        // The panel's dim lowers the contrast at the glyphs' soft edges: whole, the
        // label spans its own box and keeps most of its pixels.
        const Coverage& seen = underPanel[i];
        EXPECT_GT(seen.pixels, bare.pixels * 3 / 4) << "the completed panel covers the row's multiplier";
        EXPECT_LE(seen.minX, bare.minX + 2);
        EXPECT_GE(seen.maxX, bare.maxX - 2);
        EXPECT_LE(seen.minY, bare.minY + 2);
        EXPECT_GE(seen.maxY, bare.maxY - 2);
    }
    const Coverage m = PixelsOf(multipliers), v = PixelsOf(values);
    EXPECT_GT(m.pixels, 0);
    EXPECT_GT(m.minX, 0) << "a row label is cut at the left edge";
    EXPECT_LT(m.maxX, kW - 1) << "a row label is cut at the right edge";
    EXPECT_LT(m.Overlap(v), 20) << "row labels drawn over block values";
}

// The start hint at the phone's size, on a wide window and on a tall phone: the bar,
// its dot and "TAP TO START" above all three guns wherever the dot is, and the dot
// sliding along the bar to show the drag.
class StartHintShot : public GameScreenshot, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    StartHintShot() : GameScreenshot(GetParam().first, GetParam().second) {}
};

TEST_P(StartHintShot, TheHintStandsAboveTheThreeGunsAndItsDotSlidesAlongTheBar) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(State(), Trellan::GameState::Start);
    auto* hand = runtime->activeScene()->FindObjectOfType<Trellan::SwerveHand>();
    ASSERT_TRUE(hand);
    engine::Transform* bar = hand->transform().parent();
    engine::Transform* text = bar->parent()->Find("StartText");
    ASSERT_TRUE(text);
    const std::vector<engine::GameObject*> hint{&bar->gameObject(), &text->gameObject()};
    const auto rect = [](engine::Transform* t) { return t->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect(); };
    // The dot slides, within the bar.
    float leftmost = rect(&hand->transform()).x, rightmost = leftmost;
    for (int step = 0; step < 10; ++step) {
        Frames(10);
        const engine::Rect dot = rect(&hand->transform()), track = rect(bar);
        EXPECT_GE(dot.x + dot.width / 2, track.x);
        EXPECT_LE(dot.x + dot.width / 2, track.x + track.width);
        leftmost = std::min(leftmost, dot.x), rightmost = std::max(rightmost, dot.x);
    }
    EXPECT_GT(rightmost - leftmost, rect(bar).width / 3) << "the dot stays in its place";
    // Wherever the dot is (switching the hint off and on starts it from the middle).
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        for (engine::GameObject* o : hint) o->SetActive(false);
        const Coverage gun = Gun();
        for (engine::GameObject* o : hint) o->SetActive(true);
        Frames(8 + 10 * shot);
        if (shot == 1) Capture("start_hint_" + std::to_string(kW) + "x" + std::to_string(kH));
        const Coverage h = PixelsOfUi(hint);
        EXPECT_GT(gun.pixels, kW * kH / 100);
        EXPECT_GT(h.pixels, kW * kH / 400);
        // Above the highest barrel tip, with room to spare.
        EXPECT_LT(h.maxY + kH / 50, gun.minY) << "the hint touches a gun";
        EXPECT_GT(h.minY, kH / 5) << "the hint is up among the header and the first gates";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StartHintShot,
                         ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}, std::pair{1080, 2400}),
                         [](const auto& p) {
                             return std::to_string(p.param.first) + "x" + std::to_string(p.param.second);
                         });
