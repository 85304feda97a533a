// The mini game: shot capacity pickups gain gears from their clip, roll onto the
// active station as the player passes and fly into the hand when the player runs
// in, each adding its gears to the magazine; then the next station takes over.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameGate.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/minigame/MiniGameTemplates.h"
#include "tests/road/CollectableFixture.h"

namespace {

using Game::LevelObjectTypes;

class MiniGameTest : public roadtest::PickupFixture {
protected:
    MiniGameTest() {
        capacity = bus.Subscribe<Trellan::OnCapacityChangedSignal>([this](const Trellan::OnCapacityChangedSignal& s) {
            landed.push_back(s.Capacity);
            landedAt.push_back(float(frame) * kDt);
            EXPECT_FALSE(s.Saving);
        });
        magazine = bus.Subscribe<Trellan::MagazineUpgradedSignal>(
            [this](const Trellan::MagazineUpgradedSignal& s) { upgraded.push_back(s.count); });
        exits = bus.Subscribe<Trellan::OnMiniGameExitSignal>([this] { ++exited; });
    }

    Game::CollectableCapacity* Pickup(float health, engine::Vector3 at) {
        auto* c = Spawned<Game::CollectableCapacity>(LevelObjectTypes::Collectable_Capacity, at);
        c->SetHealt(health);
        return c;
    }
    // A manager at the first station's mouth with stations at these z.
    Game::MiniGameManager* Stations(std::vector<float> zs) {
        engine::GameObject* m = Spawn(LevelObjectTypes::MiniGameManager, {0, 0, zs.front()});
        for (float z : zs) {
            engine::GameObject* st = rt->Instantiate(*table.GetPrefab(LevelObjectTypes::MiniGamePrefab), &m->transform(), &container);
            st->transform().SetPosition({0, 0, z});
        }
        Frames(2);
        return m->GetComponent<Game::MiniGameManager>();
    }
    void StartRun() {
        gm.ChangeState(Trellan::GameState::Game);
        bus.Fire<Trellan::OnLevelStartedSignal>();
    }
    // The player running into a station's mouth, as its collision does.
    void EnterStation() {
        playerBase->ChangeState(Game::PlayerStates::Mini);
        bus.Fire<Trellan::OnPlayerMiniStateSignal>();
    }
    void Tick(int n) {
        for (int i = 0; i < n; ++i, ++frame) Frames(1);
    }
    void Wait(float s) { Tick(int(s / kDt + 0.5f)); }
    // Walks at x from z0 to z1, counting frames.
    void Run(float z0, float z1, float x = 0, float speed = 10) {
        for (float z = z0; z < z1; z += speed * kDt) {
            player->transform().SetPosition({x, 0, z});
            Tick(1);
        }
    }
    static std::string Text(const engine::WorldText* t) { return t ? t->text() : std::string(); }

    int frame = 0;
    std::vector<int> landed, upgraded;
    std::vector<float> landedAt;
    int exited = 0;
    engine::di::Subscription capacity, magazine, exits;
};

TEST_F(MiniGameTest, HitsRunTheClipAndEachGearEventCounts) {
    Game::CollectableCapacity* c = Pickup(10, {0, 0, 10});
    Frames(2);
    ASSERT_NE(c->_collectableCapacityProgress, nullptr);
    ShootAndWait(5, {0, 0.6f, 7}, 1.2f);
    EXPECT_TRUE(c->IsHit());
    EXPECT_EQ(c->GetGearCount(), 5) << "half the health: the first half of the clip";
    EXPECT_EQ(Text(c->_collectableCapacityProgress->_gearCountTMP), "5 / 10");
    EXPECT_FALSE(c->Dead);
    ShootAndWait(5, {0, 0.6f, 7}, 1.2f);
    EXPECT_EQ(c->GetGearCount(), 10);
    EXPECT_TRUE(c->Dead);
    EXPECT_EQ(Text(c->_healtTMP), "10") << "hits leave the label";
}

TEST_F(MiniGameTest, APickupNeverHitStaysOnTheRoad) {
    Stations({30});
    Game::CollectableCapacity* c = Pickup(10, {0, 0, 10});
    StartRun();
    Run(0, 20);
    EXPECT_FALSE(c->IsCollected());
    EXPECT_NEAR(c->RootTransform().position().z, 10, 1e-4f);
}

// Three pickups of 3, 10 and 1 gears park; running in sends them to the hand 0,
// 0.15 and 0.45 s after entering, each landing 0.85 s after it leaves.
TEST_F(MiniGameTest, ParkedPickupsFlyToTheHandInTurnAndTheLastEndsTheStation) {
    Game::MiniGameManager* m = Stations({30});
    Game::MiniGameBase* station = m->Station(0);
    ASSERT_NE(station, nullptr);
    std::vector<Game::CollectableCapacity*> pickups{Pickup(10, {-1.5f, 0, 10}), Pickup(10, {0, 0, 12}),
                                                    Pickup(10, {1.5f, 0, 14})};
    Frames(2);
    StartRun();
    EXPECT_EQ(m->GetActiveMiniGame(), station);
    const float powers[] = {3, 10, 1};
    for (int i = 0; i < 3; ++i) pickups[size_t(i)]->Hit(powers[i], pickups[size_t(i)]->transform().position());
    Wait(1.2f);
    // A pickup is collected once the player is 2 m short of it.
    Run(6, 9.5f);
    Wait(2.f);
    EXPECT_EQ(Text(station->_capacityCountTMP), "+3 Capacity");
    Run(9.5f, 11.5f);
    Wait(2.f);
    EXPECT_EQ(Text(station->_capacityCountTMP), "+13 Capacity");
    Run(11.5f, 13.5f);
    Wait(2.f);
    EXPECT_EQ(Text(station->_capacityCountTMP), "+14 Capacity");
    EXPECT_TRUE(station->MiniGameActive);
    for (auto* p : pickups) EXPECT_TRUE(p->IsCollected());
    EXPECT_EQ(Text(pickups[1]->_healtTMP), "10") << "a parked pickup shows its gears";
    EXPECT_TRUE(landed.empty());

    Run(13.5f, 30);
    EnterStation();
    const float entered = float(frame) * kDt;
    Wait(2.f);
    ASSERT_EQ(landed, (std::vector<int>{3, 10, 1}));
    EXPECT_EQ(upgraded, (std::vector<int>{3, 10, 1}));
    const float leave[] = {0, 0.15f, 0.45f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(landedAt[size_t(i)] - entered, leave[i] + 0.85f, 2.5f * kDt) << i;
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(playerBase->State(), Game::PlayerStates::Move);
    EXPECT_EQ(m->GetActiveMiniGame(), nullptr) << "no station left";
    EXPECT_FALSE(station->MiniGameActive);
    Run(30, 36);
    EXPECT_EQ(exited, 1) << "the exit of an ended station changes nothing";
}

// The first station is passed with nothing parked: its exit moves the manager on,
// so the pickup shot after it parks on the second station and is delivered there.
TEST_F(MiniGameTest, AStationPassedEmptyLetsTheNextDeliverItsGears) {
    Game::MiniGameManager* m = Stations({20, 40});
    Game::MiniGameBase* first = m->Station(0);
    Game::MiniGameBase* second = m->Station(1);
    Game::CollectableCapacity* late = Pickup(10, {0, 0, 30});
    Frames(2);
    StartRun();
    EXPECT_EQ(m->GetActiveMiniGame(), first);
    Run(0, 20);
    EnterStation();
    Run(20, 24);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(m->GetActiveMiniGame(), second);
    EXPECT_TRUE(landed.empty());

    late->Hit(3, late->transform().position());
    Wait(1.2f);
    Run(24, 29);
    Wait(2.f);
    EXPECT_EQ(Text(second->_capacityCountTMP), "+3 Capacity");
    EXPECT_EQ(Text(first->_capacityCountTMP), "+0 Capacity");
    Run(29, 40);
    EnterStation();
    Wait(1.5f);
    EXPECT_EQ(landed, std::vector<int>{3});
    EXPECT_EQ(exited, 2);
}

TEST_F(MiniGameTest, StationsAreOrderedAcrossTheRoadAndTheNearestToThePlayerStarts) {
    engine::GameObject* mo = Spawn(LevelObjectTypes::MiniGameManager, {0, 0, 50});
    auto place = [&](engine::Vector3 at) {
        engine::GameObject* st = rt->Instantiate(*table.GetPrefab(LevelObjectTypes::MiniGamePrefab), &mo->transform(), &container);
        st->transform().SetPosition(at);
        return st->GetComponent<Game::MiniGameBase>();
    };
    Game::MiniGameBase* far = place({4, 0, 80});
    Game::MiniGameBase* a = place({1, 0, 60});
    Game::MiniGameBase* b = place({-1, 0, 40});
    Frames(2);
    auto* m = mo->GetComponent<Game::MiniGameManager>();
    ASSERT_EQ(m->StationCount(), 3u);
    EXPECT_EQ(m->Station(0), a) << "equal distances keep their child order";
    EXPECT_EQ(m->Station(1), b);
    EXPECT_EQ(m->Station(2), far);
    player->transform().SetPosition({0, 0, 50});
    StartRun();
    EXPECT_EQ(m->GetActiveMiniGame(), a) << "a tie goes to the earlier in the order";
    m->NextActiveMiniGame();
    EXPECT_EQ(m->GetActiveMiniGame(), b);
}

// Fill blocks grow 0.15 s apart along x across the three columns, opening each
// column they reach, and stop once every door is open; the column the player runs
// through drops its own blocks; the gate's collider ends the station once.
TEST_F(MiniGameTest, AGateFillsItsColumnsFromTheLeftAndDropsTheColumnThePlayerTakes) {
    Game::MiniGameManager* m = Stations({30});
    engine::GameObject* go = rt->Instantiate(*Game::MiniGameGateTemplate(), &m->transform(), &container);
    go->transform().SetPosition({0, 0, 50});
    Frames(2);
    auto* gate = go->GetComponent<Game::MiniGameGate>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->_miniGameGateColumns.size(), 3u);
    gate->_createCountDivisionValue = 2;
    gate->FillGate(13);
    EXPECT_EQ(gate->CreatedFillObjectCount(), 6) << "floor(13 / 2)";
    Wait(0.05f);
    EXPECT_EQ(gate->FillObjects(), 1u);
    Wait(1);
    ASSERT_EQ(gate->FillObjects(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(gate->FillObject(i)->transform().position().x, -2.1f + 0.5f * float(i), 1e-4f);
    EXPECT_FLOAT_EQ(gate->FillObject(5)->transform().localScale().x, 1.f) << "grown in";
    auto* left = gate->_miniGameGateColumns[0];
    auto* right = gate->_miniGameGateColumns[2];
    EXPECT_TRUE(left->IsDoorOpened());
    EXPECT_TRUE(gate->_miniGameGateColumns[1]->IsDoorOpened());
    EXPECT_FALSE(right->IsDoorOpened());
    EXPECT_EQ(left->_columnRenderer->material().color(), left->_openedColor);
    EXPECT_NE(right->_columnRenderer->material().color(), right->_openedColor);

    gate->FillGate(20); // ten more asked, but one opens the last door
    Wait(2);
    EXPECT_EQ(gate->FillObjects(), 7u);
    EXPECT_TRUE(gate->AllDoorsOpen());

    engine::LogCapture log;
    const int exitsBefore = exited;
    Run(48, 56, 0.2f);
    EXPECT_TRUE(log.Contains("CenterColumn Gate Triggered!"));
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(gate->FillObject(i) == nullptr, i >= 3 && i < 6) << "block " << i << " belongs to the centre";
    EXPECT_EQ(exited - exitsBefore, 1) << "the gate's collider ends the station";
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
}

// Shots add to the plain pickup's value as they fly through it; passed, it rolls
// to the active station's conveyor and shrinks away; with no station it only marks
// itself collected.
TEST_F(MiniGameTest, ThePlainPickupCountsShotsAndRollsOntoTheActiveStation) {
    Game::MiniGameManager* m = Stations({40});
    StartRun();
    engine::GameObject* go = rt->Instantiate(*Game::MiniGameCollectableTemplate(), &level->transform(), &container);
    go->transform().SetPosition({1, 0, 20});
    Frames(2);
    auto* pickup = go->GetComponent<Game::Collectable>();
    for (int i = 0; i < 3; ++i) Shoot(1, {1, 0.3f, 16.f + 0.4f * float(i)});
    Wait(0.5f);
    EXPECT_EQ(pickup->CollectValue(), 3);
    engine::Ref<engine::GameObject> ref(go);
    Run(10, 18.5f, 1);
    EXPECT_TRUE(pickup->GetCollectedState());
    Wait(0.3f);
    EXPECT_NEAR(go->transform().position().x, m->GetActiveMiniGame()->ConveyorPoint().position().x, 1e-3f);
    Wait(2.5f);
    EXPECT_EQ(ref.Get(), nullptr) << "rolled to the conveyor and shrunk away";

    engine::Destroy(&m->gameObject());
    Frames(1);
    engine::GameObject* alone = rt->Instantiate(*Game::MiniGameCollectableTemplate(), &level->transform(), &container);
    alone->transform().SetPosition({1, 0, 30});
    Run(20, 29, 1);
    EXPECT_TRUE(alone->GetComponent<Game::Collectable>()->GetCollectedState());
    Wait(1);
    EXPECT_EQ(alone->transform().position(), engine::Vector3(1, 0, 30));
}

// Fills run over 0.3 s with the needle; one past the end adds a level and carries
// the overflow into it.
TEST_F(MiniGameTest, TheLevelledBarCarriesItsOverflowIntoTheNextLevel) {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Canvas");
    Game::ProgressBar* bar = Game::BuildProgressBar(canvas->gameObject().GetComponent<engine::ui::RectTransform>());
    Wait(0.5f);
    EXPECT_EQ(bar->_needleTMP->text(), "%0");
    bar->Fill(0.5f);
    bar->Fill(-1); // ignored
    Wait(0.4f);
    EXPECT_FLOAT_EQ(bar->_fillImage->fillAmount(), 0.5f);
    EXPECT_EQ(bar->_needleTMP->text(), "%50");
    EXPECT_FLOAT_EQ(bar->_needle->anchoredPosition().x, 0.f);
    EXPECT_EQ(bar->Level(), 1);
    bar->Fill(0.7f);
    Wait(1.2f);
    EXPECT_EQ(bar->Level(), 2);
    EXPECT_EQ(bar->_levelTMP->text(), "LVL 2");
    EXPECT_NEAR(bar->_fillImage->fillAmount(), 0.2f, 1e-5f);
    EXPECT_EQ(bar->_needleTMP->text(), "%20");
    EXPECT_NEAR(bar->_needle->anchoredPosition().x, -90.f, 1e-3f);
}

} // namespace
