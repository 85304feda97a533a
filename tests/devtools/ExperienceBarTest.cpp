// The kit's experience bar: steps, the max state at the second-to-last step,
// downgrades and what is saved, as one table; and the evolve items' bonuses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kit/evolve/EvolveManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "tests/storage/TempDir.h"

using namespace Trellan;

namespace {

// Four steps with cumulative thresholds, so the second-to-last one, where max begins, is reached
// at 60. Four clicks make up a step: between 10 and 30 lie 20 points, so a click there is worth 5.
EvolveData Steps() {
    EvolveData data;
    for (float exp : {10.f, 30.f, 60.f, 100.f}) data.EvolveValues.push_back({{}, exp, 0, {}, {}, {}});
    data.EvolveUpgradeButtonPerClick = 4;
    data.LoadData();
    return data;
}

// Members are destroyed in reverse order, so the manager goes before the data, bus and save it was
// built with, and the save goes before the directory that holds its file.
class ExperienceBar : public ::testing::Test {
protected:
    testutil::TempDir dir;
    engine::Runtime rt;
    SaveManager save{dir / "save.db"};
    engine::di::SignalBus bus;
    EvolveData data = Steps();
    std::unique_ptr<EvolveManager> manager;
    EvolveBar* bar = nullptr;
    int maxRaised = 0, evolved = 0, downgraded = 0;

    void SetUp() override {
        DeclareProjectSignals(bus);
        DeclareRunnerSignals(bus);
        Make();
    }
    void TearDown() override {
        if (manager) manager->Dispose();
    }
    // A manager and its bar, as the game scene composes them (again after a restart).
    void Make() {
        // The old manager is disposed of before it is replaced, so that it does not go on
        // answering the bus beside the new one.
        if (manager) manager->Dispose();
        if (bar) engine::Destroy(&bar->gameObject());
        manager = std::make_unique<EvolveManager>(data, save, bus);
        bar = engine::CreateObject("EvolveBar")->AddComponent<EvolveBar>();
        bar->Construct(*manager);
        manager->Initialize();
        // The counters are attached after Initialize, so events raised while the saved state is
        // read are not counted. They belong to the fixture and keep adding up across restarts.
        manager->OnEvolvedMax.Add([this](const EvolveValue&, bool) { ++maxRaised; });
        manager->OnEvolved.Add([this](const EvolveValue&, bool) { ++evolved; });
        manager->OnEvolvedDowngrade.Add([this](const EvolveValue&, bool) { ++downgraded; });
    }
    void Settle() { rt.RunFrames(20, 1.f / 60); }
    // A missing key gives nullopt, which keeps "never saved" apart from a saved 0. Experience is
    // stored as a float and the rest as ints, turned into floats here so that one column type
    // serves the table.
    std::optional<float> Saved(std::string_view key) {
        if (!save.HasKey(key)) return std::nullopt;
        return key == EvolveKeys::Exp ? save.Load<float>(key, 0) : float(save.Load<int>(key, 0));
    }
};

TEST_F(ExperienceBar, StepsMaxAtTheSecondToLastStepDowngradesAndSavedState) {
    enum class Op { Add, Remove, Upgrade, RunEnds, Restart };
    struct Row {
        const char* what;
        Op op;
        float amount;
        bool saved;
        // after the bar's animation
        int index, level;
        float exp, fill;
        bool max;
        std::optional<float> savedExp, savedIndex, savedLevel, savedMax;
    };
    const auto none = std::nullopt;
    // The fill is the share of the current step: 25 points between 10 and 30 give 15 / 20 = 0.75,
    // and 55 between 30 and 60 give 25 / 30. The level does not fall with the index, so after the
    // removal of 100 the index is 0 but the level is still 2. The saved columns hold the last
    // saved change, which is why the exp can be 0 while 25 is stored.
    const Row rows[] = {
        {"25 unsaved passes step 0", Op::Add, 25, false, 1, 2, 25, 0.75f, false, none, none, none, none},
        {"reaching 60 enters max", Op::Add, 35, true, 1, 2, 60, 1.f, true, 60.f, none, none, 1.f},
        {"additions are ignored in max", Op::Add, 10, true, 1, 2, 60, 1.f, true, 60.f, none, none, 1.f},
        {"removing leaves max, the full bar completes the step", Op::Remove, 5, true, 2, 2, 55, 25.f / 30.f, false,
         55.f, 2.f, 2.f, 0.f},
        {"below the previous threshold: one step down", Op::Remove, 30, true, 1, 2, 25, 0.75f, false, 25.f, 1.f, 2.f,
         0.f},
        {"more than there is leaves 0", Op::Remove, 100, false, 0, 2, 0, 0.f, false, 25.f, 1.f, 2.f, 0.f},
        {"a run's end drops what was not saved", Op::RunEnds, 0, false, 1, 2, 25, 0.75f, false, 25.f, 1.f, 2.f, 0.f},
        {"an upgrade click adds 20 / 4, saved", Op::Upgrade, 0, true, 2, 3, 30, 0.f, false, 30.f, 2.f, 3.f, 0.f},
        {"a restart reads the saved state", Op::Restart, 0, false, 2, 3, 30, 0.f, false, 30.f, 2.f, 3.f, 0.f},
    };
    // The rows share one manager and each starts from the state the row before it left, so they
    // cannot be reordered or run alone.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        switch (r.op) {
        case Op::Add: manager->AddExpPoint(r.amount, r.saved); break;
        case Op::Remove: manager->RemoveExpPoint(r.amount, r.saved); break;
        case Op::Upgrade: manager->AddUpgradeExpPoint(); break;
        // The end of a run puts the stored state back: the exp goes from 0 to the saved 25 and the
        // index from 0 to 1.
        case Op::RunEnds: bus.Fire<OnLevelCompletedSignal>(); break;
        case Op::Restart: Make(); break;
        }
        Settle();
        EXPECT_EQ(manager->EvolveIndex(), r.index);
        EXPECT_EQ(manager->EvolveLevelCount(), r.level);
        EXPECT_FLOAT_EQ(manager->CurrentExp(), r.exp);
        EXPECT_NEAR(bar->FillAmount(), r.fill, 1e-4f);
        EXPECT_EQ(manager->IsMax(), r.max);
        EXPECT_EQ(bar->MaxText(), r.max ? "MAX" : "");
        EXPECT_EQ(Saved(EvolveKeys::Exp), r.savedExp);
        EXPECT_EQ(Saved(EvolveKeys::EvolveIndex), r.savedIndex);
        EXPECT_EQ(Saved(EvolveKeys::EvolveLevel), r.savedLevel);
        EXPECT_EQ(Saved(EvolveKeys::EvolveMax), r.savedMax);
    }
    EXPECT_EQ(maxRaised, 1);
    // Points and clicks raise the index three times, 0 to 1 and twice 1 to 2, and lower it twice.
    // The reload at the run's end also lifts it from 0 to 1, but that is no evolution and is not
    // counted.
    EXPECT_EQ(evolved, 3);
    EXPECT_EQ(downgraded, 2);
}

TEST_F(ExperienceBar, MaxIsRaisedOnceAndTheBarShowsTheLastStep) {
    data.EvolveValues[3].Icon = engine::SpriteHandle(7);
    // Composed again so that the manager and bar start from the data with the new icon.
    Make();
    // 70 passes the thresholds 10, 30 and 60 in one call and enters max; the 5 after it must not
    // raise the event again.
    manager->AddExpPoint(70, false);
    manager->AddExpPoint(5, false);
    Settle();
    EXPECT_EQ(maxRaised, 1);
    EXPECT_EQ(bar->CurrentIcon().id, 7u);
    EXPECT_TRUE(bar->MaxShown());
    EXPECT_FALSE(save.HasKey(EvolveKeys::EvolveMax)) << "an unsaved change saves no flag";
}

TEST(EvolveItems, AnItemGrantsOnlyItsNonZeroBonusesOnce) {
    testutil::TempDir dir;
    engine::Runtime rt;
    SaveManager save{dir / "save.db"};
    engine::di::SignalBus bus;
    DeclareProjectSignals(bus);
    DeclareRunnerSignals(bus);
    EvolveData data = Steps();
    EvolveManager manager(data, save, bus);
    int speed = 0, power = 0, range = 0;
    // The comparison adds 1 only when the bonus is exactly 0.5, so a wrong amount leaves the count
    // at 0.
    bus.Subscribe<OnShooterSpeedAddedSignal>([&](const OnShooterSpeedAddedSignal& s) { speed += s.Speed == 0.5f; });
    bus.Subscribe<OnShooterPowerAddedSignal>([&] { ++power; });
    bus.Subscribe<OnShooterRangeAddedSignal>([&] { ++range; });

    engine::GameObject* root = engine::CreateObject("Evolver");
    auto* evolver = root->AddComponent<Evolver>();
    evolver->Construct(manager, save, bus);
    auto* item = engine::CreateObject("Item0", &root->transform())->AddComponent<EvolveItem>();
    item->_evolveItemValue.Speed = 0.5f;
    evolver->_evolveItems = {item};
    rt.RunFrames(30, 1.f / 60); // past the start's grant
    // A second Init offers the same item again. Its IsAdded mark has to hold the speed count at 1,
    // while power and range, left at zero, send no signal at all.
    evolver->Init();
    rt.RunFrames(30, 1.f / 60);
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(power, 0);
    EXPECT_EQ(range, 0);
    EXPECT_TRUE(item->_evolveItemValue.IsAdded);
    EXPECT_TRUE(item->gameObject().activeSelf());
}

} // namespace
