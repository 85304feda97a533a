// Road dollars collected by a "Player" body through physics.
#include <gtest/gtest.h>

#include <vector>

#include "game/player/gun/GunSeams.h"
#include "game/world/money/Money.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/SaveManager.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/FeedbackRig.h"

namespace {

using K = Game::LevelObjectTypes;

// The tests put a dollar on the road, move player bodies onto it through physics and check the
// wallet, the reported whole amounts and the haptic calls. MakeDollar binds each dollar to this
// fixture's own wallet, bus and feedback rig, so a payment ends up where the test can read it.
// Payment comes after the dollar has shrunk, so the tests let frames run between a touch and the
// balance check. The later income test uses the same wallet for a pop-up that pays when its rise
// ends.
class MoneyTest : public roadtest::RoadFixture {
protected:
    // The base set-up runs first, and the subscription is in place before any dollar exists, so
    // reported holds each amount the test causes.
    void SetUp() override {
        RoadFixture::SetUp();
        bus.Subscribe<Trellan::MoneyCollectedSignal>(
            [this](const Trellan::MoneyCollectedSignal& s) { reported.push_back(s.amount); });
    }
    Game::Money* MakeDollar(float value, bool collectable, float x = 20) {
        Game::Money* money = Make(K::MoneyDollar, {x, 0, 6})->GetComponent<Game::Money>();
        money->SetData(value, collectable);
        money->Bind(&wallet, &bus, feedback.feedback());
        return money;
    }
    float Wallet() { return wallet.Get(Trellan::CurrencyType::Money); }

    // Members are built in the order they are declared and destroyed in reverse. The wallet is
    // constructed with this save manager, so save has to stay above it.
    Trellan::SaveManager save{dir / "save.db"};
    Trellan::CurrencyManager wallet{*rt, bus, save};
    std::vector<int> reported;
    testutil::FeedbackRig feedback{bus, *rt};
};

TEST_F(MoneyTest, DollarPaysItsValueOnceAndReportsItTruncated) {
    Game::Money* money = MakeDollar(12.9f, true);
    // The dollar destroys itself once collected, which would leave the raw pointer dangling. The
    // Ref reads as null instead, and the last check relies on that.
    engine::Ref<engine::GameObject> dollar(&money->gameObject());
    rt->Step(kDt);
    // Two of the player's colliders reach it in the same step.
    engine::GameObject* body = PlayerBody({20, 0.9f, 6});
    PlayerBody({20.2f, 0.9f, 6});
    Frames(2);
    EXPECT_EQ(Wallet(), 0) << "paid when it has shrunk away";
    // The player steps out and back in while it shrinks.
    body->transform().SetPosition({20, 0.9f, 10});
    Frames(1);
    body->transform().SetPosition({20, 0.9f, 6});
    Frames(20);
    EXPECT_FLOAT_EQ(Wallet(), 12.9f);
    EXPECT_EQ(reported, std::vector<int>{12});
    // Two colliders and a second entry still give a single Light haptic, so the first touch alone
    // starts the collection.
    EXPECT_EQ(feedback.bridge.calls, std::vector{Trellan::HapticType::Light}) << "touches while it shrinks are not collections";
    EXPECT_EQ(dollar.Get(), nullptr) << "destroyed once collected";
}

TEST_F(MoneyTest, ANotCollectableDollarWaitsUntilItIsMadeCollectable) {
    Game::Money* money = MakeDollar(4, false);
    rt->Step(kDt);
    engine::GameObject* body = PlayerBody({20, 0.9f, 6});
    Frames(20);
    EXPECT_EQ(Wallet(), 0);
    money->IsCollectable = true;
    // The flag is set while the body already stands on the dollar. Stepping out to z 12 for a
    // frame and back to 6 gives a new contact made with the flag on.
    body->transform().SetPosition({20, 0.9f, 12});
    Frames(1);
    body->transform().SetPosition({20, 0.9f, 6});
    Frames(20);
    EXPECT_EQ(Wallet(), 4);
    EXPECT_EQ(reported, std::vector<int>{4});
}

// The shot starts at z 4 and the dollar lies at z 6. After ten frames the projectile must still
// count as shot and the wallet must be empty, even though the dollar is collectable.
TEST_F(MoneyTest, ProjectilesLeaveDollarsAlone) {
    MakeDollar(3, true);
    rt->Step(kDt);
    Game::ShooterObject* p = Fire({20, 0.6f, 4}, 2);
    Frames(10);
    EXPECT_TRUE(p->IsShotted());
    EXPECT_EQ(Wallet(), 0);
}

TEST(IncomeText, TwoDecimals) {
    EXPECT_EQ(Game::IncomeText(12.5f), "+$12.50");
    EXPECT_EQ(Game::IncomeText(0), "+$0.00");
}

} // namespace

namespace {

// Keeps the listeners it is given, so the test can change value and then call them itself to play
// the part of a bought upgrade.
struct IncomeButton : Game::IUpgradeButton {
    float value = 0;
    std::vector<std::function<void()>> listeners;
    float Value() const override { return value; }
    void AddUpgradedListener(std::function<void()> action) override { listeners.push_back(std::move(action)); }
};
// Only Income has a button here; another upgrade type gets null.
struct Upgrades : Game::IUpgradeManager {
    IncomeButton income;
    Game::IUpgradeButton* TryGetButton(Game::UpgradeType t) override {
        return t == Game::UpgradeType::Income ? &income : nullptr;
    }
};

// The income is traced by its numbers: 1.5 + 2 = 3.5, doubled to 7 by the signal, then 1.5 + 3 =
// 4.5 after the upgrade. The last step starts again from the default, so the doubling is not
// carried over.
TEST_F(MoneyTest, IncomeIsTheDefaultPlusTheUpgradeAndThePopUpPaysIt) {
    engine::GameObject* go = rt->CreateObject("MoneyCollect");
    auto* collect = go->AddComponent<Game::MoneyCollect>();
    collect->_incomeDefault = 1.5f;
    Upgrades upgrades;
    upgrades.income.value = 2;
    collect->Bind(&bus, &upgrades);
    // The prefab is built by a function here, which also links the text component to the pop-up so
    // that its label can be read.
    auto popUp = std::make_shared<engine::Prefab>(engine::Prefab{"PopUp", [](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* pop = s.CreateObject("PopUp", p);
        auto* text = pop->AddComponent<engine::WorldText>();
        pop->AddComponent<Game::MoneyVisualisation>()->_text = text;
        return pop;
    }});
    collect->_collectObject = popUp;
    rt->Step(kDt);
    EXPECT_FLOAT_EQ(collect->CurrentIncome(), 3.5f);
    bus.Fire<Trellan::OnDoubleIncomeActivateSignal>();
    EXPECT_FLOAT_EQ(collect->CurrentIncome(), 7);
    upgrades.income.value = 3;
    for (auto& l : upgrades.income.listeners) l();
    EXPECT_FLOAT_EQ(collect->CurrentIncome(), 4.5f) << "an upgrade reloads from the default";

    collect->StartCollectAnim({0, 0, 5});
    // StartCollectAnim's result isn't used here, so the pop-up is looked up in the scene.
    auto* pop = rt->activeScene()->FindObjectOfType<Game::MoneyVisualisation>();
    ASSERT_NE(pop, nullptr);
    // The wallet is handed over before any frame runs, so it is in place when the pop-up pays at
    // the end of its rise.
    pop->SetCurrencyManager(&wallet);
    engine::Ref<engine::GameObject> popObject(&pop->gameObject());
    // The pop-up starts one unit above the point asked for: (0, 0, 5) gives (0, 1, 5).
    EXPECT_EQ(pop->transform().position(), engine::Vector3(0, 1, 5));
    Frames(2);
    EXPECT_EQ(pop->_text->text(), "+$4.50");
    Frames(60);
    EXPECT_FLOAT_EQ(Wallet(), 4.5f);
    EXPECT_EQ(popObject.Get(), nullptr) << "gone after its rise";

    Upgrades none;
    engine::GameObject* go2 = rt->CreateObject("MoneyCollect2");
    auto* bare = go2->AddComponent<Game::MoneyCollect>();
    bare->_incomeDefault = 1;
    bare->Bind(&bus, nullptr);
    rt->Step(kDt);
    EXPECT_FLOAT_EQ(bare->CurrentIncome(), 1) << "no upgrade row: the default alone";
}

} // namespace
