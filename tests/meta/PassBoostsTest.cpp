// Timed boosts in the composed game: how claims add up, the signals at each level
// creation, a restart on the same save file, expiry by the clock the test moves, a
// clock set back, and the badges counting down.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/Graphic.h"
#include "game/player/gun/Guns.h"
#include "kit/shell/LevelManager.h"
#include "tests/meta/PassTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Game::BattlePassItemType;
using T = BattlePassItemType;

class PassBoosts : public passtest::PassGame {
protected:
    void Start() {
        PassGame::Start();
        Listen();
    }
    void Restart() {
        PassGame::Restart();
        Listen();
    }
    void Listen() {
        fired.clear();
        // The gun switches its extra hands on at every level creation with the same
        // signal the double-gun boost fires; off here, so only the boosts are counted.
        if (auto* hands = Find<Game::GunCapacityController>()) hands->_handsOnAtLevelCreation = false;
        Bus().Subscribe<Trellan::OnDoubleBulletPowerChangedSignal>([this] { ++fired["power"]; });
        Bus().Subscribe<Trellan::OnDoubleIncomeActivateSignal>([this] { ++fired["income"]; });
        Bus().Subscribe<Trellan::OnDoubleGunActivateSignal>([this] { ++fired["gun2"]; });
        Bus().Subscribe<Trellan::OnDoubleShootActivateSignal>([this] { ++fired["shot2"]; });
        Bus().Subscribe<Trellan::OnTripleShootActivateSignal>([this] { ++fired["shot3"]; });
        Bus().Subscribe<Trellan::OnGoldActivateSignal>([this](const Trellan::OnGoldActivateSignal& s) {
            ++fired[s.IsInfinite ? "gold" : "gold timed"];
        });
    }
    // The next level, created: what fires then.
    void NextLevel() {
        fired.clear();
        Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
        Frames(5);
    }
    double Seconds(const engine::SaveTime& t) { return std::chrono::duration<double>(t - clock.Now()).count(); }
    Game::BattlePassRewardCooldownController* Badges() { return Find<Game::BattlePassRewardCooldownController>(); }
    std::string Label(size_t i) { return Badges()->Visible()[i]->_countdownText->text(); }

    std::map<std::string, int> fired;
};

TEST_F(PassBoosts, KindsThatLengthenAndKindsThatStack) {
    Start();
    Claimed(T::DoubleGun, 10);
    clock.Advance(2min);
    Claimed(T::DoubleGun, 10);
    ASSERT_EQ(Boosts().GetRewardTimeList().size(), 1u);
    EXPECT_NEAR(Seconds(Boosts().GetRewardTime(T::DoubleGun)->EndTime), 18 * 60, 1e-6) << "20 minutes from the first claim";
    ASSERT_EQ(Badges()->Visible().size(), 1u);
    EXPECT_EQ(Label(0), "00:18:00") << "restarted at the new end";
    EXPECT_EQ(fired["gun2"], 2) << "once per claim";

    // Power stacks as a second boost; each badge counts to its own boost's end.
    Claimed(T::x2Power, 10);
    clock.Advance(3min);
    Claimed(T::x2Power, 5);
    EXPECT_EQ(Boosts().GetRewardTimeList().size(), 3u);
    ASSERT_EQ(Badges()->Visible().size(), 2u);
    EXPECT_EQ(Badges()->Hidden().size(), 1u) << "a third badge hides the oldest";
    EXPECT_EQ(Badges()->Hidden()[0]->Type, T::DoubleGun);
    // The first counts game time from its 10:00; the second from its own 5:00, not
    // the 7:00 left on the first.
    EXPECT_EQ(Label(0), "00:10:00");
    EXPECT_EQ(Label(1), "00:05:00");

    NextLevel();
    EXPECT_EQ(fired["power"], 2) << "two power boosts multiply";
    EXPECT_EQ(fired["gun2"], 1);
}

TEST_F(PassBoosts, TripleShotCoversDoubleShotAndGoldIsInfinite) {
    Start();
    Claimed(T::DoubleShoot, 10);
    EXPECT_EQ(fired["shot2"], 1);
    Claimed(T::TripleShoot, 10);
    Claimed(T::DoubleShoot, 10);
    EXPECT_EQ(fired["shot2"], 1) << "not while a triple shot runs";
    Claimed(T::GoldGun, 10);
    Claimed(T::x2Income, 10);
    NextLevel();
    EXPECT_EQ(fired, (std::map<std::string, int>{{"shot3", 1}, {"gold", 1}, {"income", 1}}));
}

TEST_F(PassBoosts, BoostsSurviveARestartAndEndByTheClock) {
    Start();
    Claimed(T::DoubleGun, 10);
    Claimed(T::GoldGun, 30);
    clock.Advance(4min);
    Restart();
    ASSERT_EQ(Boosts().GetRewardTimeList().size(), 2u);
    EXPECT_NEAR(Boosts().GetOfferDuration(T::DoubleGun), 6 * 60, 1e-6);
    Frames(2);
    ASSERT_EQ(Badges()->Visible().size(), 2u) << "badges come back with the saved boosts";
    EXPECT_EQ(Label(0), "00:06:00");
    EXPECT_EQ(Label(1), "00:26:00");
    NextLevel();
    EXPECT_EQ(fired["gun2"], 1);
    EXPECT_EQ(fired["gold"], 1);

    clock.Advance(7min);
    NextLevel();
    EXPECT_EQ(fired["gun2"], 0) << "ended";
    EXPECT_EQ(fired["gold"], 1);
    EXPECT_FALSE(Boosts().ContainsItemType(T::DoubleGun));

    clock.Advance(24h);
    Restart();
    NextLevel();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(Boosts().GetRewardTimeList().empty());
}

TEST_F(PassBoosts, AClockSetBackDoesNotLengthenABoost) {
    Start();
    Claimed(T::DoubleGun, 10);
    clock.Advance(6min);
    NextLevel();
    ASSERT_NEAR(Boosts().GetOfferDuration(T::DoubleGun), 4 * 60, 1e-6);

    clock.Advance(-3h);
    EXPECT_NEAR(Boosts().GetOfferDuration(T::DoubleGun), 4 * 60, 1e-6);
    clock.Advance(4min + 1s);
    NextLevel();
    EXPECT_EQ(fired["gun2"], 0);
    EXPECT_FALSE(Boosts().ContainsItemType(T::DoubleGun));

    // The same across a restart: the set-back clock meets the saved reading.
    Claimed(T::x2Power, 10);
    clock.Advance(5min);
    NextLevel();
    clock.Advance(-48h);
    Restart();
    EXPECT_NEAR(Boosts().GetOfferDuration(T::x2Power), 5 * 60, 1e-6);
}

TEST_F(PassBoosts, BadgesCountDownInGameSecondsAndTimeOut) {
    Start();
    Claimed(T::x2Income, 26 * 60);
    EXPECT_EQ(Label(0), "02:00:00") << "the whole day is not shown";

    Claimed(T::DoubleShoot, 2.5f / 60);
    ASSERT_EQ(Badges()->Visible().size(), 2u);
    std::vector<std::string> shown{Label(1)};
    for (int frame = 0; frame < 60 * 4 && Badges()->Visible().size() == 2; ++frame) {
        Frames(1);
        if (Badges()->Visible().size() == 2 && Label(1) != shown.back()) shown.push_back(Label(1));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:00:02", "00:00:01", "00:00:00"}));
    EXPECT_EQ(Badges()->Visible().size(), 1u);

    // A hidden badge comes back when a visible one times out.
    Claimed(T::DoubleGun, 0.5f / 60);
    Claimed(T::TripleShoot, 10);
    ASSERT_EQ(Badges()->Hidden().size(), 1u);
    EXPECT_EQ(Badges()->Hidden()[0]->Type, T::x2Income);
    Frames(90);
    EXPECT_TRUE(Badges()->Hidden().empty());
    ASSERT_EQ(Badges()->Visible().size(), 2u);
    EXPECT_EQ(Badges()->Visible()[1]->Type, T::x2Income);
    EXPECT_TRUE(Badges()->Visible()[1]->gameObject().activeSelf());

    // Hidden at the level end, shown again with the next level.
    Bus().Fire<Trellan::OnLevelCompletedSignal>();
    EXPECT_FALSE(Badges()->Visible()[0]->gameObject().activeSelf());
    NextLevel();
    EXPECT_TRUE(Badges()->Visible()[0]->gameObject().activeSelf());
}

TEST_F(PassBoosts, AKindWithoutDisplayDataGetsAPlainBadge) {
    Start();
    Claimed(T(2), 1);
    EXPECT_TRUE(Boosts().GetRewardTimeList().empty()) << "the reserved kind is no boost";
    // None is an entry that fires nothing; its display data gives a plain ring.
    Claimed(T::None, 1);
    ASSERT_EQ(Boosts().GetRewardTimeList().size(), 1u);
    auto& resources = const_cast<Game::BattlePassItemData&>(Pass().Data()).ItemResources;
    std::erase_if(resources, [](const Game::BattlePassItemResource& r) { return r.Type == T::GoldGun; });
    Claimed(T::GoldGun, 1);
    ASSERT_EQ(Badges()->Visible().size(), 2u);
    auto* plain = Badges()->Visible()[1];
    EXPECT_EQ(plain->_titleText->text(), "GoldGun");
    EXPECT_FALSE(plain->_icon->gameObject().activeSelf());
    EXPECT_EQ(plain->_countdownText->text(), "00:01:00");
    NextLevel();
    EXPECT_EQ(fired["gold"], 1) << "no display data, still a boost";
}

} // namespace
