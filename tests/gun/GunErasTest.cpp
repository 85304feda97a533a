// The gun's eras and hands: the era table, the year keeper's saved and unsaved
// years, the bar, the hands' swaps and the gold gun, on a small stage; then the
// whole game over shipped levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsReader.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/RectTransform.h"
#include "game/devtools/SRDependencyManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/GunHandsTemplate.h"
#include "game/player/gun/Guns.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace Trellan;
using Game::GunEvolveSO;
using Game::GunResources;

// One frame at 60 frames a second; the frame counts in the tests below turn into seconds through
// this step, so 30 frames are half a second.
constexpr float kDt = 1.f / 60;

// Eras (0, 10), (10, 25), (25, 40), each gun a little stronger.
GunEvolveSO ThreeEras() {
    GunEvolveSO s = GunEvolveSO::BuiltIn();
    s._resources.resize(3);
    // Four bounds make three eras, era i running from bounds[i] to bounds[i + 1]. Neighbours share
    // a bound, which keeps the table free of gaps.
    const float bounds[4] = {0, 10, 25, 40};
    for (size_t i = 0; i < 3; ++i) {
        s._resources[i].title = "ERA " + std::to_string(i);
        s._resources[i].YearStart = {bounds[i], bounds[i + 1]};
        // Speeds 2, 3 and 4 differ by era, so a test can tell from the shooter's fire speed alone
        // which era's stats it was given.
        s._resources[i].stats.DefaultFireSpeed = 2.f + float(i);
    }
    return s;
}

// An era holds its first year but not its last: 10 is already era 1. The two lookups part at the
// table's end, where EraOf(40) stays on era 2 while GetIndexByLevel(40) answers -1, so a caller of
// the second must be ready for a negative index.
TEST(GunEraTable, AYearBelongsToTheFirstEraHoldingItAndTheLastOnceItsEndIsReached) {
    const GunEvolveSO eras = ThreeEras();
    const struct {
        float year;
        int era, index;
    } cases[] = {{0, 0, 0}, {9.6f, 0, 0}, {10, 1, 1}, {24.99f, 1, 1}, {25, 2, 2}, {40, 2, -1}, {55, 2, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(eras.EraOf(c.year), c.era) << c.year;
        EXPECT_EQ(eras.GetIndexByLevel(c.year), c.index) << c.year;
    }
    // GetResources clamps its index at both ends, -3 to the first era and 9 to the last, while
    // GetRangeByLevel gives a zero range for a year past the table.
    EXPECT_EQ(eras.GetResources(-3).title, "ERA 0");
    EXPECT_EQ(eras.GetResources(9).title, "ERA 2");
    EXPECT_EQ(eras.GetIndexByRange({10, 25}), 1);
    EXPECT_EQ(eras.GetRangeByLevel(50), engine::Vector2(0));
}

TEST(GunEraTable, TheShippedTableStartsAtZeroLeavesNoGapsAndEveryEraIsStronger) {
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    engine::Resources::ClearCache();
    const GunEvolveSO eras = GunEvolveSO::Load();
    const Game::EvolveVisualRateSO rates = Game::EvolveVisualRateSO::Load();
    // The root is put back before the first ASSERT, because a failed ASSERT leaves the test at
    // once and would otherwise leave the shipped folder set for the tests after it. Both tables
    // are already held by value here.
    engine::Resources::SetRoot({});
    ASSERT_GE(eras._resources.size(), 6u);
    EXPECT_EQ(eras._resources.front().YearStart.x, 0.f);
    // The rate panel looks up one yearly rate per era, so the rates may outnumber the eras but not
    // fall short of them.
    EXPECT_GE(rates.EvolveRate.size(), eras._resources.size());
    for (size_t i = 1; i < eras._resources.size(); ++i) {
        const GunResources &a = eras._resources[i - 1], &b = eras._resources[i];
        SCOPED_TRACE(b.title);
        // Exact equality is meant: each era has to begin on the very number its predecessor ends
        // on, or some year would belong to neither or to both.
        EXPECT_EQ(b.YearStart.x, a.YearStart.y);
        EXPECT_GT(b.stats.DefaultFireSpeed, a.stats.DefaultFireSpeed);
        EXPECT_GT(b.stats.DefaultFireRange, a.stats.DefaultFireRange);
        EXPECT_NE(b.title, a.title);
        EXPECT_FALSE(b.look.Body == a.look.Body) << "each era's gun has its own colour";
    }
}

// The three refused tables have a hole between 5 and 6, a first era starting at 1, and an era of
// no length from 0 to 0. Each is refused as a whole, not repaired entry by entry.
TEST(GunEraTable, ATableWithAGapOrNotFromZeroKeepsTheBuiltInEras) {
    for (const char* text : {R"({"Eras":[{"Years":{"x":0,"y":5}},{"Years":{"x":6,"y":9}}]})",
                             R"({"Eras":[{"Years":{"x":1,"y":5}}]})", R"({"Eras":[{"Years":{"x":0,"y":0}}]})"}) {
        const GunEvolveSO s = engine::Resources::SettingsFromText("e", "e.json", text, GunEvolveSO::BuiltIn());
        EXPECT_EQ(s._resources.size(), GunEvolveSO::BuiltIn()._resources.size()) << text;
    }
    // The counterpart with the hole closed is accepted, and its two eras replace the built-in list
    // instead of being merged into it, so the last year becomes 9.
    const GunEvolveSO ok =
        engine::Resources::SettingsFromText("e", "e.json", R"({"Eras":[{"Years":{"x":0,"y":5}},{"Years":{"x":5,"y":9}}]})",
                                            GunEvolveSO::BuiltIn());
    ASSERT_EQ(ok._resources.size(), 2u);
    EXPECT_EQ(ok.MaxYear(), 9.f);
}

// Three hands with their guns, the year keeper, the bar and a shooter, no container.
class GunStageFixture : public ::testing::Test {
protected:
    // The signals are declared here, before Build binds or subscribes anything to the bus. The
    // stage itself is left to Build, since each test wants its own saved year.
    void SetUp() override {
        engine::PlayerPrefs::Open(dir / "prefs.db");
        Trellan::DeclareProjectSignals(bus);
        Trellan::DeclareRunnerSignals(bus);
        rt = std::make_unique<engine::Runtime>();
        scene = rt->activeScene();
    }
    void Build(float savedYear = 0) {
        // The year is stored before the keeper is built and bound, so that the keeper starts from
        // it: Build(12) gives a keeper at year 12.
        engine::PlayerPrefs::SetFloat("Year", savedYear);
        rt->BeginConstruction();
        engine::GameObject* player = scene->CreateObject("Player");
        shooter = player->AddComponent<Game::PlayerShooter>();
        for (size_t h = 0; h < 3; ++h) {
            hands[h] = &scene->CreateObject("Hand" + std::to_string(h), &player->transform())->transform();
            mounts[h] = &scene->CreateObject("Mount", hands[h])->transform();
        }
        rt->EndConstruction();
        rig = Game::BuildGunHands(*scene, &player->transform(), hands, mounts, &player->transform(), shooter, eras,
                                  nullptr);
        engine::GameObject* panel = scene->CreateObject("Panel");
        panel->AddComponent<engine::ui::RectTransform>();
        bar = Game::BuildEvolveBar(*scene, *panel, eras, nullptr);
        shooter->Bind(bus, nullptr, nullptr);
        bar.bar->Bind(bus, eras);
        bar.listener->Construct(bus);
        // The hands are bound last, after the shooter and the bar, because binding them ties the
        // keeper to both: the shooter takes the main gun's muzzle and stats, and the bar follows
        // the year.
        Game::BindGunHands(rig, bus, eras, bar.bar, nullptr, {});
        swaps = bus.Subscribe<OnEvolveYearUpgradedSignal>([this](const OnEvolveYearUpgradedSignal& s) { years.push_back(s.Year); });
        Frames(1);
    }
    void TearDown() override {
        // The runtime goes first, while the bus and the preferences are still there for its
        // components to use as they are destroyed. The rig, the bar and the hand pointers must not
        // be used after this.
        rt.reset();
        engine::PlayerPrefs::Close();
    }
    void Frames(int n) { rt->RunFrames(n, kDt); }
    Game::GunEvolveController& Keeper() { return *rig.keeper; }
    Game::GunController& Hand(int h) { return *rig.hands[size_t(h)]; }
    // Which era's gun a hand shows (its model visible), or -1.
    int Shown(int h) {
        // -2 stands for more than one visible model. It equals no era index and is not -1 either,
        // so a swap that leaves the old gun on beside the new one fails whichever value a test
        // expects.
        int shown = -1;
        for (size_t i = 0; i < Hand(h)._gunList.size(); ++i)
            if (Hand(h)._gunList[i]->GunObj->activeInHierarchy()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }
    bool GoldenShown(int h) {
        // The order matches the hands: the main gun for hand 0, then the second and the third. h
        // must be 0 to 2, as nothing checks it.
        Game::Gun* g[3] = {rig.gold->_mainGun, rig.gold->_secondGun, rig.gold->_thirdGun};
        return g[h]->GunObj->activeInHierarchy();
    }
    void Fire(auto signal) { bus.Fire(signal); }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last, well
    // after TearDown has closed the preferences file inside it.
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    engine::Scene* scene = nullptr;
    engine::di::SignalBus bus;
    GunEvolveSO eras = ThreeEras();
    std::array<engine::Transform*, 3> hands{}, mounts{};
    Game::PlayerShooter* shooter = nullptr;
    Game::GunHandsRig rig;
    Game::EvolveBarRig bar;
    std::vector<float> years;
    // Declared after the bus, so the subscription is destroyed while the bus it belongs to still
    // exists.
    engine::di::Subscription swaps;
};

TEST_F(GunStageFixture, TheMainHandShowsTheSavedErasGunAndHandsItsMuzzleAndStatsOverAfterTheDelay) {
    Build(12);
    EXPECT_EQ(Keeper().Year(), 12.f);
    // The choice of gun and its appearance are separate steps: ActiveGun() already names era 1's
    // gun after Build's single frame, while the model waits for the delay.
    EXPECT_EQ(Hand(0).ActiveGun(), Hand(0)._gunList[1]);
    EXPECT_EQ(Shown(0), -1) << "the model comes on after its real-time hand-over";
    // Eight frames are about 0.13 seconds, enough for the delay to pass; after them the shooter's
    // first muzzle and its stats (2 + 1 = 3 for era 1) are checked as well.
    Frames(8);
    EXPECT_EQ(Shown(0), 1);
    EXPECT_EQ(shooter->_createPointList[0], Hand(0)._gunList[1]->CreatePoint);
    EXPECT_FLOAT_EQ(shooter->_playerShooterSo.DefaultFireSpeed, 3.f);
    EXPECT_EQ(Shown(1), -1) << "the extra hands start off";
    EXPECT_FALSE(Hand(1).Activeness());
}

TEST_F(GunStageFixture, YearChangesMoveTheGunsBetweenErasAndTheShrinkOfAGunShownAgainDoesNotHideIt) {
    Build(9.5f);
    Frames(8);
    // The resting scale is read once the first gun is fully out. Comparing with it later catches a
    // swap that takes a half-shrunk size for the model's own, which would make the gun smaller
    // with each interruption.
    const float rest = Hand(0)._gunList[0]->GunObj->transform().localScale().x;
    Keeper().IncreaseYear(0.4f, false);
    EXPECT_EQ(Hand(0).ActiveGun(), Hand(0)._gunList[0]) << "9.9 is still era 0";
    // The year reaches 10, which is era 1's first year, so this small step is the one that swaps
    // the gun.
    Keeper().IncreaseYear(0.1f, false);
    EXPECT_EQ(Hand(0).ActiveGun(), Hand(0)._gunList[1]);
    Frames(2);
    Keeper().IncreaseYear(-1, false); // back before the old gun's shrink has ended
    Frames(30);
    EXPECT_EQ(Shown(0), 0);
    EXPECT_FLOAT_EQ(shooter->_playerShooterSo.DefaultFireSpeed, 2.f);
    EXPECT_FLOAT_EQ(Hand(0)._gunList[0]->GunObj->transform().localScale().x, rest);
    // Away, back and away again within one hand-over: the second shrink starts on a
    // half-shrunk model, and the model still gets its own scale back.
    Keeper().IncreaseYear(1, false);
    // Two frames, about 0.03 seconds, are too few for the shrink to end, so each of these changes
    // lands in the middle of the one before. The year goes 10, 9, 10 and, after a full wait, 9
    // again.
    Frames(2);
    Keeper().IncreaseYear(-1, false);
    Frames(2);
    Keeper().IncreaseYear(1, false);
    Frames(30);
    Keeper().IncreaseYear(-1, false);
    Frames(30);
    EXPECT_EQ(Shown(0), 0);
    EXPECT_FLOAT_EQ(Hand(0)._gunList[0]->GunObj->transform().localScale().x, rest);
}

// Going past the end is remembered and not just clamped once: after index 7 the hand stays on gun
// 2, and even a request for gun 0 or 1 yields index 2.
TEST_F(GunStageFixture, AnIndexPastTheListShowsTheLastGunFromThenOn) {
    Build(0);
    Frames(8);
    Hand(0).ActivateGun(7);
    Frames(30);
    EXPECT_EQ(Shown(0), 2);
    Hand(0).ActivateGun(0);
    Frames(30);
    EXPECT_EQ(Shown(0), 2);
    EXPECT_EQ(Hand(0).GetActivateGunIndex(1), 2);
}

TEST_F(GunStageFixture, TheSavedYearTakesOnlySavedChangesAndTheRunsYearIsDroppedOnEveryNewRun) {
    Build(3);
    Keeper().IncreaseYear(2.5f, false); // a piece
    Keeper().IncreaseYear(-1, false);   // an obstacle
    // The run's year and the saved year move apart here. The run goes 3 + 2.5 - 1 = 4.5, and the
    // saved upgrade adds 1 to both, giving 5.5 for the run and 3 + 1 = 4 for the store.
    Fire(OnEvolveUpgradedSignal{1, true});
    EXPECT_FLOAT_EQ(Keeper().Year(), 5.5f);
    EXPECT_FLOAT_EQ(Keeper().SavedYear(), 4.f) << "saved + 1, not the run's year + 1";
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Year"), 4.f);
    // Each pass lifts the run to 4 + 6 = 10 and then starts a new run by a different signal. All
    // three must fall back to the saved 4, otherwise the gain would carry over into the next pass.
    for (auto reset : {0, 1, 2}) {
        Keeper().IncreaseYear(6, false);
        if (reset == 0) Fire(OnNextLevelButtonClickedSignal{});
        if (reset == 1) Fire(OnRetryLevelButtonClickedSignal{});
        if (reset == 2) Fire(OnCalendarGameReloadedSignal{});
        EXPECT_FLOAT_EQ(Keeper().Year(), 4.f) << reset;
    }
    // The offer's jump is absolute.
    Keeper().IncreaseYear(9.4f, false);
    // The run stands at 13.4 here. SetLevel puts it on era 2's first year, 25, instead of adding
    // to it, and the flag stores that year too.
    Keeper().SetLevel(2, true);
    EXPECT_FLOAT_EQ(Keeper().Year(), 25.f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Year"), 25.f);
    // Clamped to 0 .. the last era's end, and the label shows the change asked for.
    Keeper().IncreaseYear(-100, true);
    EXPECT_FLOAT_EQ(Keeper().Year(), 0.f);
    // The year is already 0 and cannot move, yet the label below reads -1.0: it is written from
    // the requested change, not from the difference the clamp lets through.
    Keeper().IncreaseYear(-1, false);
    EXPECT_FLOAT_EQ(Keeper().Year(), 0.f);
    EXPECT_EQ(rig.label->_yearTMP->text(), "-1.0 EVOLVE");
    EXPECT_EQ(rig.label->_yearTMP->color, engine::Color(1, 0, 0, 1));
    Keeper().IncreaseYear(1, false);
    EXPECT_EQ(rig.label->_yearTMP->text(), "+1.0 EVOLVE");
    // The saved year is clamped as well: 100 more years stop at 40, the end of the last era, so
    // the store does not hold a year outside the table.
    Keeper().IncreaseYear(100, true);
    EXPECT_FLOAT_EQ(Keeper().SavedYear(), 40.f);
}

TEST_F(GunStageFixture, TheBarShowsTheErasFirstYearsOrMaxAndAnimatesAtFifteenYearsASecond) {
    Build(30);
    EXPECT_EQ(bar.bar->CurrentLabel(), "MAX");
    EXPECT_EQ(bar.bar->TargetLabel(), "MAX");
    // Year 30 lies 5 years into the last era, which is 15 years long (25 to 40), hence a third.
    // With no era to follow, both labels read MAX.
    EXPECT_NEAR(bar.bar->Fill(), 5.f / 15, 1e-5f);

    Fire(OnEvolveUpgradedSignal{-25, true}); // saved 5
    // A new run sets the bar at once. No frame is run before the checks, and the fill is already
    // half of era 0 for year 5.
    Fire(OnNextLevelButtonClickedSignal{});
    EXPECT_EQ(bar.bar->CurrentLabel(), "0");
    EXPECT_EQ(bar.bar->TargetLabel(), "10");
    EXPECT_NEAR(bar.bar->Fill(), 0.5f, 1e-5f);
    Keeper().IncreaseYear(15, false);
    std::vector<std::string> seen;
    int frames = 0;
    // The limit of 200 frames keeps a bar that never settles from hanging the test; the frame
    // count checked after the loop then fails instead.
    while (bar.bar->Animating() && frames < 200) {
        Frames(1);
        ++frames;
        // A label is noted only when it differs from the last one, so the list holds the order of
        // the eras passed and not one entry per frame.
        if (seen.empty() || seen.back() != bar.bar->CurrentLabel()) seen.push_back(bar.bar->CurrentLabel());
    }
    EXPECT_NEAR(frames, 60, 2) << "15 years at 15 a second";
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "10"})) << "passes the era change on the way";
    // The year is 5 + 15 = 20, which is 10 years into era 1's 15.
    EXPECT_NEAR(bar.bar->Fill(), 10.f / 15, 1e-4f);
    EXPECT_NEAR(bar.bar->_fillNeedle->anchoredPosition().y, bar.bar->GetNeedleY(), 1e-4f);

    Keeper().IncreaseYear(18, false); // 38
    Frames(60);
    // At 15 years a second the 18 years before need 72 frames, so after 60 the bar is still moving
    // when this change arrives. It must end on the clamped year 40, a full bar, and not on 43.
    Keeper().IncreaseYear(5, false);
    EXPECT_FLOAT_EQ(Keeper().Year(), 40.f);
    Frames(60);
    EXPECT_FLOAT_EQ(bar.bar->Fill(), 1.f);
}

TEST_F(GunStageFixture, TheLevelsCreationSwitchesBothExtraHandsOnWithTheErasGunsAndANewRunSwitchesThemOff) {
    Build(12);
    // The extra hands come on through the level's creation. They take era 1's gun from the
    // keeper's current year, and each fills its own place in the shooter's muzzle list.
    Fire(OnLevelCreatedSignal{});
    Frames(30);
    for (int h : {0, 1, 2}) EXPECT_EQ(Shown(h), 1) << h;
    EXPECT_EQ(shooter->_createPointList[1], Hand(1)._gunList[1]->CreatePoint);
    EXPECT_EQ(shooter->_createPointList[2], Hand(2)._gunList[1]->CreatePoint);
    // A hand switched on slides sideways to its own offset; the run reset below must bring it back
    // to exactly the rest position, or it would drift from run to run.
    EXPECT_NEAR(hands[1]->localPosition().x, Hand(1)._moveXVal, 1e-4f);
    Fire(OnRetryLevelButtonClickedSignal{});
    Frames(30);
    EXPECT_FALSE(Hand(1).Activeness());
    EXPECT_FALSE(Hand(2).Activeness());
    EXPECT_EQ(shooter->_createPointList[1], nullptr) << "a hand put away stops firing";
    EXPECT_EQ(Shown(0), 1) << "the main hand is never left without its gun by a new run";
    EXPECT_EQ(hands[1]->localPosition(), Hand(1)._restPosition);
}

TEST_F(GunStageFixture, ATimedGoldGunEndsOnItsFirstTimerAndTheErasGunsComeBack) {
    Build(12);
    Fire(OnLevelCreatedSignal{});
    Frames(30);
    // False asks for the timed gold gun, true for the one that lasts. A single frame is enough for
    // the golden models to replace the era guns on all three hands.
    Fire(OnGoldActivateSignal{false});
    Frames(1);
    for (int h : {0, 1, 2}) {
        EXPECT_TRUE(GoldenShown(h)) << h;
        EXPECT_EQ(Shown(h), -1) << h;
    }
    EXPECT_EQ(shooter->_createPointList[0], rig.gold->_mainGun->CreatePoint);
    // The year goes from 12 to 32, era 2, behind the golden gun. Nothing is swapped now, but the
    // keeper remembers it, which is why the hands return with gun 2 instead of gun 1.
    Keeper().IncreaseYear(20, false);
    Frames(30);
    EXPECT_EQ(Shown(0), -1) << "no era swaps while the gold is on";
    // Half of the gold time in frames, rounded down. The 31 frames already run plus twice this and
    // 2 more pass the first timer's end, while the second gate's timer still has about half its
    // time left.
    const int half = int(rig.gold->_goldTime / kDt / 2);
    Frames(half);
    Fire(OnGoldActivateSignal{false}); // a second gate halfway
    Frames(half + 2);
    EXPECT_FALSE(rig.gold->GoldActiveness()) << "the first timer still ends it";
    Frames(10);
    for (int h : {0, 1, 2}) {
        EXPECT_FALSE(GoldenShown(h)) << h;
        EXPECT_EQ(Shown(h), 2) << h;
    }
    // This carries the clock past the second gate's own end as well. If that end still acted, it
    // could disturb the era guns that are already back.
    Frames(half + 10);
    EXPECT_EQ(Shown(0), 2) << "the second gate's end finds nothing to end";
}

TEST_F(GunStageFixture, ANewRunEndsATimedGoldGunTheWayItsTimerWouldSoTheNextLevelHasItsGuns) {
    Build(0);
    int ends = 0;
    [[maybe_unused]] auto sub = bus.Subscribe<OnGoldDisableSignal>([&] { ++ends; });
    Fire(OnGoldActivateSignal{false});
    Frames(5);
    // The end signal is sent while this reset is handled: the count below is 1 before any further
    // frame has run.
    Fire(OnNextLevelButtonClickedSignal{});
    EXPECT_EQ(ends, 1) << "the magazine and the year keeper hear the end";
    EXPECT_FALSE(Keeper().GoldGunActiveness());
    Frames(10);
    EXPECT_EQ(Shown(0), 0);
    EXPECT_FALSE(GoldenShown(0));
    // Waiting longer than the full gold time shows that the cancelled timer does not fire later
    // and count a second end in the new run.
    Frames(int(rig.gold->_goldTime / kDt) + 10);
    EXPECT_EQ(ends, 1) << "the reset dropped the pending end";
}

TEST_F(GunStageFixture, InfiniteGoldCancelsPendingEndsIgnoresLaterGatesAndOutlastsResets) {
    Build(0);
    Fire(OnGoldActivateSignal{false});
    Frames(5);
    // The order matters: the timed gold is already counting down when the lasting one arrives, and
    // that countdown has to be dropped, or it would take the lasting gun away with it.
    Fire(OnGoldActivateSignal{true});
    Frames(int(rig.gold->_goldTime / kDt) + 10);
    EXPECT_TRUE(rig.gold->GoldActiveness()) << "the timed end was cancelled";
    Fire(OnGoldActivateSignal{false});
    Fire(OnNextLevelButtonClickedSignal{});
    // Creating the level switches the extra hands on, and they must come up golden too, with no
    // era gun showing on the main hand.
    Fire(OnLevelCreatedSignal{});
    Frames(int(rig.gold->_goldTime / kDt) + 10);
    EXPECT_TRUE(rig.gold->GoldActiveness());
    for (int h : {0, 1, 2}) EXPECT_TRUE(GoldenShown(h)) << h;
    EXPECT_EQ(Shown(0), -1);
}

TEST_F(GunStageFixture, TheRatePanelTakesTheShownAndTheSavedYearFromTheSavedYear) {
    Build(12); // era 1, two years in
    Game::EvolveVisualRateSO rates;
    // Each era has its own gain per year. Year 12 is ten years at 0.1 and two at 0.2 on top of a
    // base of 1, so 2.4 now and 2.6 for one year more.
    rates.EvolveRate = {0.1f, 0.2f, 0.3f};
    engine::GameObject* panelObj = scene->CreateObject("Rates");
    auto* panel = panelObj->AddComponent<Game::EvolveIncrement>();
    panel->Construct(bus);
    panel->SetRates(&rates);
    Keeper().IncreaseYear(20, false); // the run's year and the bar move to era 2
    // Twenty years at 15 a second take 80 frames, so after 120 the bar has settled on year 32. The
    // panel must still reckon from the saved 12.
    Frames(120);
    panel->Refresh();
    EXPECT_NEAR(panel->Current(), 1 + 10 * 0.1f + 2 * 0.2f, 1e-5f);
    EXPECT_NEAR(panel->Next(), panel->Current() + 0.2f, 1e-5f);
}

// The gun offer saves its jump while the row (and the panel) is put away: shown again,
// the panel reads the new saved year.
TEST_F(GunStageFixture, TheRatePanelShownAgainReadsASavedChangeMadeWhileItWasAway) {
    Build(2);
    Game::EvolveVisualRateSO rates;
    rates.EvolveRate = {0.1f, 0.2f, 0.3f};
    auto* panel = scene->CreateObject("Rates")->AddComponent<Game::EvolveIncrement>();
    panel->Construct(bus);
    panel->SetRates(&rates);
    Frames(3);
    EXPECT_NEAR(panel->Current(), 1.2f, 1e-5f);
    panel->gameObject().SetActive(false);
    Keeper().SetLevel(1, true); // to year 10, saved
    panel->gameObject().SetActive(true);
    // No frame is run after the panel is shown again, so it has to read the saved year on being
    // activated: from 1.2 at year 2 to 2.0 at year 10.
    EXPECT_NEAR(panel->Current(), 1 + 10 * 0.1f, 1e-5f);
}

// ---- the whole game ------------------------------------------------------------------------------
class GunErasInPlay : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base fixture is set up first so that this root has the last word. Clearing the cache
        // keeps settings loaded from another root from being served again.
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }
};

TEST_F(GunErasInPlay, AShippedLevelsPiecesAndKnocksMoveTheErasWhileTheSavedYearKeepsOnlyTheUpgrade) {
    // Stored before the scene starts, since the keeper takes its first year from the preferences.
    engine::PlayerPrefs::SetFloat("Year", 2);
    StartInGameScene();
    auto* keeper = Find<Game::GunEvolveController>();
    ASSERT_TRUE(keeper);
    int completed = 0;
    float runChange = 0;
    std::vector<int> eras;
    Bus().Subscribe<OnLevelCompletedSignal>([&] { ++completed; });
    Bus().Subscribe<OnEvolveUpgradedSignal>([&](const OnEvolveUpgradedSignal& s) {
        // Only unsaved changes are summed, so the upgrade bought before the run stays out of the
        // run's own gain and can be counted separately in the expected year.
        if (!s.Save) runChange += s.Year;
    });
    Bus().Subscribe<OnEvolveYearUpgradedSignal>([&](const OnEvolveYearUpgradedSignal& s) {
        const int era = keeper->GetGunLevel();
        if (eras.empty() || eras.back() != era) eras.push_back(era);
        (void)s;
    });
    Project<LevelManager>().LoadLevel(25);
    Frames(3);
    Bus().Fire(OnEvolveUpgradedSignal{1, true}); // the evolve upgrade bought before the run
    playertest::RunDriver driver(*runtime);
    ASSERT_TRUE(driver.Start());
    Game::PlayerShooter* shooter = Find<Game::PlayerShooter>();
    Game::GunController* main = keeper->_gunController;
    int swapsSeen = 0, lastEra = keeper->GetGunLevel();
    // The run gets at most 90 seconds of frames and ends as soon as the callback returns true. The
    // callback compares eras frame by frame, so a swap is checked in the very frame it is noticed.
    driver.Run(60 * 90, playertest::Weave(1.5f, 120), [&] {
        const int era = keeper->GetGunLevel();
        if (era != lastEra) {
            // After the real-time hand-over the new era's gun is out and shooting.
            Game::Gun* gun = main->ActiveGun();
            EXPECT_EQ(gun, main->_gunList[size_t(era)]);
            lastEra = era;
            ++swapsSeen;
        }
        return completed > 0;
    });
    ASSERT_EQ(completed, 1);
    EXPECT_GT(runChange, 0.f) << "the breakables' pieces reached the bar";
    EXPECT_GE(swapsSeen, 1) << "the run moved the gun to another era";
    // A swap may have happened just before the finish; ten more frames let its model come on
    // before visibility is checked.
    Frames(10);
    const int era = keeper->GetGunLevel();
    EXPECT_EQ(main->ActiveGun(), main->_gunList[size_t(era)]);
    EXPECT_TRUE(main->ActiveGun()->GunObj->activeInHierarchy());
    EXPECT_EQ(shooter->_createPointList[0], main->ActiveGun()->CreatePoint);
    const auto* erasSO = keeper->_gunController ? &Project<GunEvolveSO>() : nullptr;
    ASSERT_TRUE(erasSO);
    EXPECT_FLOAT_EQ(shooter->_playerShooterSo.DefaultFireSpeed, erasSO->_resources[size_t(era)].stats.DefaultFireSpeed);
    // The start is 2 + 1 = 3. The sum is clamped once here while the keeper clamps at each change,
    // so the two agree only if the run does not hit 0 or the last year and then move back.
    EXPECT_NEAR(keeper->Year(), std::clamp(3.f + runChange, 0.f, erasSO->MaxYear()), 1e-3f);

    Bus().Fire(OnNextLevelButtonClickedSignal{});
    EXPECT_FLOAT_EQ(keeper->Year(), 3.f) << "the run's gains dropped, the upgrade kept";
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Year"), 3.f);
}

// Holding one lane through a level whose gate is in it; the extra hands come on only
// through what the test looks at.
TEST_F(GunErasInPlay, TheSecondGunAndGoldGatesOfShippedLevelsSwitchTheHandAndTheGoldenGunOn) {
    struct Case {
        int level;
        float lane, gateZ;
        bool gold;
    };
    for (const Case c : {Case{3, -1.25f, 73.2f, false}, Case{10, -1.25f, 34.8f, true}}) {
        SCOPED_TRACE("Level_" + std::to_string(c.level));
        // The fixture is already set up when the test begins, so each case takes it down and
        // builds a fresh game. The last one is left for the test framework to take down.
        TearDown();
        SetUp();
        StartInGameScene();
        auto* keeper = Find<Game::GunEvolveController>();
        auto* capacity = Find<Game::GunCapacityController>();
        ASSERT_TRUE(keeper && capacity);
        // The hands must be kept off before the level is loaded, because its creation would switch
        // them on and the gate's effect could not be told apart.
        capacity->_handsOnAtLevelCreation = false;
        keeper->OnDoubleGunDisable();
        keeper->OnTripleGunDisable();
        int completed = 0;
        Bus().Subscribe<OnLevelCompletedSignal>([&] { ++completed; });
        Project<LevelManager>().LoadLevel(c.level);
        Frames(3);
        playertest::RunDriver driver(*runtime);
        ASSERT_TRUE(driver.Start());
        Game::GoldGunController* gold = keeper->_goldGun;
        Game::GunController* second = keeper->_gunController2;
        bool before = true;
        int goldFrames = 0;
        driver.Run(60 * 90, playertest::Scripted({{0, c.lane}}), [&] {
            const float z = driver.report().distance;
            if (z < c.gateZ - 2) {
                // Once false, this stays false, so even a single frame with a hand or the gold on
                // too early is caught. The 2 units of margin allow for contact slightly before the
                // gate's centre.
                before = before && !second->Activeness() && !gold->GoldActiveness();
            }
            if (gold->GoldActiveness()) ++goldFrames;
            // A gold run may stop once the golden gun has come and gone; the other case goes on to
            // the end of the level, where the second hand must still be on.
            return completed > 0 || (c.gold && goldFrames > 0 && !gold->GoldActiveness());
        });
        EXPECT_TRUE(before) << "nothing on before the gate";
        if (c.gold) {
            // Frames are turned back into seconds at 60 a second; the tolerance of 0.1 allows six
            // frames of difference.
            EXPECT_NEAR(float(goldFrames) / 60.f, gold->_goldTime, 0.1f) << "the golden gun for its time";
            Frames(10);
            EXPECT_EQ(keeper->_gunController->ActiveGun(), keeper->_gunController->_gunList[size_t(keeper->GetGunLevel())]);
            EXPECT_TRUE(keeper->_gunController->ActiveGun()->GunObj->activeInHierarchy());
        } else {
            EXPECT_TRUE(second->Activeness());
            ASSERT_TRUE(second->ActiveGun());
            EXPECT_TRUE(second->ActiveGun()->GunObj->activeInHierarchy());
            EXPECT_EQ(Find<Game::PlayerShooter>()->_createPointList[1], second->ActiveGun()->CreatePoint);
        }
    }
}

// The pass fires its boosts at every level creation while they last.
TEST_F(GunErasInPlay, ThePasssDoubleGunAndInfiniteGoldComeOnAtLevelCreationAndTheGoldStaysForGood) {
    StartInGameScene();
    auto* keeper = Find<Game::GunEvolveController>();
    ASSERT_TRUE(keeper);
    Find<Game::GunCapacityController>()->_handsOnAtLevelCreation = false;
    keeper->OnDoubleGunDisable();
    keeper->OnTripleGunDisable();
    // The subscriber below holds this flag by reference, so clearing it later ends the boosts
    // without removing the subscription.
    bool boosts = true;
    Bus().Subscribe<OnLevelCreatedSignal>([&] {
        if (!boosts) return;
        Bus().Fire(OnDoubleGunActivateSignal{});
        Bus().Fire(OnGoldActivateSignal{true});
    });
    Project<LevelManager>().LoadLevel(2);
    Frames(10);
    Game::GoldGunController* gold = keeper->_goldGun;
    EXPECT_TRUE(keeper->_gunController2->Activeness());
    EXPECT_FALSE(keeper->_gunController3->Activeness());
    EXPECT_TRUE(gold->GoldActiveness());
    EXPECT_TRUE(gold->_mainGun->GunObj->activeInHierarchy());
    EXPECT_TRUE(gold->_secondGun->GunObj->activeInHierarchy());
    EXPECT_EQ(Find<Game::PlayerShooter>()->_createPointList[1], gold->_secondGun->CreatePoint);

    boosts = false; // the boost ran out: the next level has one hand, still golden
    // The new run puts the second hand away, and with the flag cleared the next creation does not
    // bring it back. The lasting gold is kept through both.
    Bus().Fire(OnNextLevelButtonClickedSignal{});
    Project<LevelManager>().LoadLevel(3);
    Frames(10);
    EXPECT_FALSE(keeper->_gunController2->Activeness());
    EXPECT_TRUE(gold->GoldActiveness());
    EXPECT_TRUE(gold->_mainGun->GunObj->activeInHierarchy());
    EXPECT_EQ(keeper->_gunController->ActiveGun(), nullptr) << "no era gun beside the golden one";
}

TEST_F(GunErasInPlay, TheDebugOptionsJumpToAnEraOrAddYearsUnsavedThroughTheBar) {
    StartInGameScene();
    auto* keeper = Find<Game::GunEvolveController>();
    auto* debug = app->sceneContext()->GetContainer().TryResolve<Game::IEvolveBarDebug>();
    ASSERT_TRUE(keeper && debug);
    const GunEvolveSO& eras = Project<GunEvolveSO>();
    // The jump goes to era 2's first year, and the second call adds 1.5 to it. The stored year
    // still reads 0 at the end, which covers both calls.
    EXPECT_TRUE(debug->SetEvolveLevel(2));
    EXPECT_FLOAT_EQ(keeper->Year(), eras._resources[2].YearStart.x);
    EXPECT_TRUE(debug->RaiseEvolveUpgraded(1.5f, false));
    EXPECT_FLOAT_EQ(keeper->Year(), eras._resources[2].YearStart.x + 1.5f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Year"), 0.f) << "not saved";
}

} // namespace
