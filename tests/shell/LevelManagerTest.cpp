#include <gtest/gtest.h>

#include <climits>

#include "engine/resources/Resources.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelLabel.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SaveManager.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;

namespace {

// Builds an empty "Level_n" root with an injected LevelPrefab; files listed in
// `broken` fail as a bad level file would.
class FakeLoader : public ILevelLoader {
public:
    explicit FakeLoader(engine::Runtime& rt, engine::di::Container& c) : runtime(rt), container(c) {}
    LevelPrefab* LoadLevel(int id) override {
        built.push_back(id);
        if (broken.count(id)) return nullptr;
        engine::Prefab root{"Level_" + std::to_string(id), [id](engine::Scene& s, engine::Transform* parent) {
                                engine::GameObject* go = s.CreateObject("Level_" + std::to_string(id), parent);
                                go->AddComponent<LevelPrefab>();
                                return go;
                            }};
        return runtime.Instantiate(root, nullptr, &container)->GetComponent<LevelPrefab>();
    }
    int TopLevelRecordCount() const override { return 0; }
    engine::Runtime& runtime;
    engine::di::Container& container;
    std::vector<int> built;
    std::set<int> broken;
};

struct Created {
    int file;
    bool calendar;
    GameState state;
    bool oldRootGone;
};

class LevelProgression : public testutil::GameFixture {
protected:
    // No shipped levels: the scene's own loader builds nothing before the fake takes over.
    void HideShippedLevels() {
        engine::Resources::SetRoot(dir / "no-resources");
        engine::Resources::ClearCache();
    }
    void SetUp() override {
        HideShippedLevels();
        GameFixture::SetUp();
        runtime->Service<engine::Random>().Seed(7);
        Boot(30);
    }
    void TearDown() override {
        loader.reset();
        GameFixture::TearDown();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    // Composes the game with a list of `files` level files and builds the first level.
    void Boot(int files) {
        StartInGameScene();
        loader = std::make_unique<FakeLoader>(*runtime, app->sceneContext()->GetContainer());
        lm().SetLevelContainer(LevelContainerData::Numbered(files));
        lm().SetLevelLoader(loader.get());
        Bus().Subscribe<OnLevelCreatedSignal>([this](const OnLevelCreatedSignal& s) {
            LevelPrefab* level = lm().GetActiveLevelPrefab();
            const std::string name = level ? level->gameObject().name() : "";
            const int file = name.empty() ? -1 : std::stoi(name.substr(6));
            bool oldGone = true;
            for (engine::GameObject* go : runtime->activeScene()->rootObjects())
                if (go->name().rfind("Level_", 0) == 0 && go->name() != name) oldGone = false;
            created.push_back({file, s.isCalendarLevel, Project<GameManager>().GetState(), oldGone});
        });
        lm().CreateLevel(); // replaces the scene loader's own first request, if any
        Frames(1);
    }
    void Restart() {
        loader.reset();
        app.reset();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<GameApp>(*runtime);
        created.clear();
    }
    LevelManager& lm() { return Project<LevelManager>(); }
    SaveManager& save() { return Project<SaveManager>(); }
    int SavedLevel() { return save().Load<int>(SaveKeys::Level, -1); }
    int SavedEndless() { return save().Load<int>(SaveKeys::EndlessLevel, -1); }
    void Next() {
        Bus().Fire<OnNextLevelButtonClickedSignal>();
        Frames(2);
    }
    int LevelRoots() {
        int n = 0;
        for (engine::GameObject* go : runtime->activeScene()->rootObjects())
            if (go->name().rfind("Level_", 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<FakeLoader> loader;
    std::vector<Created> created;
};

} // namespace

TEST_F(LevelProgression, WalksTheListThenDrawsARandomFileAndGoesOnFromIt) {
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].file, 1);
    for (int i = 0; i < 29; ++i) Next();
    EXPECT_EQ(created.back().file, 30);
    EXPECT_EQ(SavedEndless(), 30);
    EXPECT_EQ(SavedLevel(), 30);

    Next();
    const int drawn = created.back().file;
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 28);
    EXPECT_EQ(SavedLevel(), drawn);
    EXPECT_EQ(SavedEndless(), 31);
    EXPECT_EQ(lm().GetEndlessLevelIndex(), 31);

    Next();
    EXPECT_EQ(created.back().file, drawn + 1);
    EXPECT_EQ(SavedLevel(), drawn + 1);
    EXPECT_EQ(SavedEndless(), 32);
    EXPECT_EQ(LevelRoots(), 1);
    for (const Created& c : created) EXPECT_FALSE(c.calendar);
}

TEST_F(LevelProgression, RandomDrawNeverPicksTheLastTwoFiles) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        lm().LoadLevel(30);
        lm().LoadLevel();
        seen.insert(lm().GetActiveLevelIndex());
    }
    Frames(2);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 28);
}

TEST_F(LevelProgression, LevelCreatedFiresOnTheFrameAfterTheOldRootIsGoneInStateStart) {
    Bus().Fire<OnButtonStartClickedSignal>();
    created.clear();
    Bus().Fire<OnNextLevelButtonClickedSignal>();
    EXPECT_TRUE(created.empty()) << "never inside the request";
    EXPECT_TRUE(lm().IsBuildPending());
    Frames(1); // the old root goes at the end of this frame
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(LevelRoots(), 0);
    Frames(1);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].file, 2);
    EXPECT_TRUE(created[0].oldRootGone);
    EXPECT_EQ(created[0].state, GameState::Start);
    EXPECT_EQ(lm().GetActiveLevelGameObject()->name(), "Level_2");
}

TEST_F(LevelProgression, RetryRebuildsTheSameFileAndKeepsTheCounters) {
    Next();
    Next();
    const int level = SavedLevel(), endless = SavedEndless();
    Bus().Fire<OnRetryLevelButtonClickedSignal>();
    Frames(2);
    EXPECT_EQ(created.back().file, 3);
    EXPECT_EQ(SavedLevel(), level);
    EXPECT_EQ(SavedEndless(), endless);
    EXPECT_EQ(LevelRoots(), 1);
}

TEST_F(LevelProgression, CalendarLevelsUseTheirDayOrAListedOneAndTouchNoCounter) {
    lm().SetCalendarRepository(CalendarLevelRepository::Days(1, 10));
    EXPECT_EQ(lm().CreateCalendarLevel(7), 7);
    Frames(2);
    EXPECT_EQ(created.back().file, 1007);
    EXPECT_TRUE(created.back().calendar);

    const int used = lm().CreateCalendarLevel(25);
    Frames(2);
    EXPECT_GE(used, 1);
    EXPECT_LE(used, 10);
    EXPECT_EQ(created.back().file, 1000 + used);
    EXPECT_EQ(lm().GetActiveLevelIndex(), 1);
    EXPECT_EQ(lm().GetEndlessLevelIndex(), 1);
    EXPECT_FALSE(save().HasKey(SaveKeys::Level));
}

TEST_F(LevelProgression, ABrokenCalendarDayFallsBackToAnotherDayThenToTheOrdinaryLevel) {
    struct Case {
        const char* name;
        CalendarLevelRepository days;
        std::set<int> broken;
        int built;
        bool calendar;
    };
    const Case cases[] = {
        {"day's file broken", CalendarLevelRepository::Days(1, 10), {1007}, 1001, true},
        {"every day broken", CalendarLevelRepository::Days(6, 7), {1006, 1007}, 1, false},
        {"empty calendar list", CalendarLevelRepository{}, {}, 1007, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lm().SetCalendarRepository(c.days);
        loader->broken = c.broken;
        EXPECT_EQ(lm().CreateCalendarLevel(7), 7);
        Frames(2);
        EXPECT_EQ(created.back().file, c.built);
        EXPECT_EQ(created.back().calendar, c.calendar);
        EXPECT_EQ(LevelRoots(), 1);
    }
}

TEST_F(LevelProgression, DeveloperJumpSavesBothCountersAndRefusesIndicesBelowOne) {
    EXPECT_TRUE(lm().LoadLevel(12));
    Frames(2);
    EXPECT_EQ(created.back().file, 12);
    EXPECT_EQ(SavedLevel(), 12);
    EXPECT_EQ(SavedEndless(), 12);

    EXPECT_FALSE(lm().LoadLevel(45));
    Frames(2);
    EXPECT_LE(created.back().file, 28);
    EXPECT_EQ(SavedLevel(), created.back().file);
    EXPECT_EQ(SavedEndless(), 45);

    const size_t before = created.size();
    engine::LogCapture log;
    EXPECT_FALSE(lm().LoadLevel(0));
    EXPECT_FALSE(lm().LoadLevel(-3));
    Frames(2);
    EXPECT_EQ(created.size(), before);
    EXPECT_EQ(SavedEndless(), 45);
    EXPECT_TRUE(log.Contains("no level file 0"));
}

TEST_F(LevelProgression, DebugLoadBuildsTheFileWithoutSaving) {
    Bus().Fire(SROptionsLoadLevelSignal{17});
    Frames(2);
    EXPECT_EQ(created.back().file, 17);
    EXPECT_FALSE(save().HasKey(SaveKeys::Level));
}

TEST_F(LevelProgression, ABrokenFileIsSkippedForTheNextGoodOneWithoutMovingTheCounters) {
    loader->broken = {2, 3};
    engine::LogCapture log;
    Next();
    EXPECT_EQ(created.back().file, 4);
    EXPECT_EQ(SavedLevel(), 2) << "the player still stands at file 2";
    EXPECT_EQ(lm().GetActiveLevelIndex(), 2);
    EXPECT_TRUE(log.Contains("built level 4 in its place"));
    loader->built.clear();
    lm().CreateLevel(1);
    Frames(2);
    EXPECT_EQ(loader->built, std::vector<int>{1});
    lm().LoadLevel(1); // file 2 is asked for by number: tried again, then 3 is skipped as a stand-in
    loader->built.clear();
    Next();
    EXPECT_EQ(loader->built, (std::vector<int>{2, 4}));

    // Nothing builds at all: no announcement, one error, no root.
    for (int i = 1; i <= 30; ++i) loader->broken.insert(i);
    const size_t before = created.size();
    Next();
    EXPECT_EQ(created.size(), before);
    EXPECT_EQ(LevelRoots(), 0);
    EXPECT_TRUE(log.Contains("no level could be built"));
}

TEST_F(LevelProgression, TwoRequestsInOneFrameBuildOnlyTheLastOne) {
    loader->built.clear();
    Bus().Fire<OnNextLevelButtonClickedSignal>();
    Bus().Fire<OnRetryLevelButtonClickedSignal>();
    Frames(3);
    EXPECT_EQ(loader->built, std::vector<int>{2});
    EXPECT_EQ(created.size(), 2u);
    EXPECT_EQ(LevelRoots(), 1);
}

TEST_F(LevelProgression, SavedCountersAreWhereTheNextRunStarts) {
    Next();
    Next();
    Restart();
    Boot(30);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.back().file, 3);
    EXPECT_EQ(lm().GetEndlessLevelIndex(), 3);
}

// Saved counters from a damaged or edited save: clamped where they are loaded, so
// the next-level button can always step on.
TEST_F(LevelProgression, SavedCountersOutOfRangeAreClampedAndStepOnWithoutOverflow) {
    const struct {
        int level, endless;
        int loadedLevel, loadedEndless;
        int warnings;
    } cases[] = {
        {INT_MAX, INT_MAX, LevelManager::kMaxLevelCounter, LevelManager::kMaxLevelCounter, 2},
        {0, -7, 1, 1, 2},
        {INT_MIN, 5, 1, 5, 1},
        {4, LevelManager::kMaxLevelCounter, 4, LevelManager::kMaxLevelCounter, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.endless));
        save().Save(SaveKeys::Level, c.level);
        save().Save(SaveKeys::EndlessLevel, c.endless);
        Restart();
        engine::LogCapture log(engine::LogLevel::Warning);
        Boot(30);
        EXPECT_EQ(lm().GetActiveLevelIndex(), c.loadedLevel);
        EXPECT_EQ(lm().GetEndlessLevelIndex(), c.loadedEndless);
        EXPECT_GE(log.Count(engine::LogLevel::Warning), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(log.Contains("is out of range; using"));
        }
        Next();
        EXPECT_GE(SavedLevel(), 1);
        EXPECT_LE(SavedLevel(), 30);
        EXPECT_EQ(SavedEndless(), std::min(c.loadedEndless + 1, LevelManager::kMaxLevelCounter));
        ASSERT_FALSE(created.empty());
        EXPECT_GE(created.back().file, 1);
    }
}

class ShortLevelList : public LevelProgression {
protected:
    void SetUp() override {
        HideShippedLevels();
        testutil::GameFixture::SetUp();
    }
};

TEST_F(ShortLevelList, FewerThanThreeFilesDrawFromTheWholeList) {
    struct Case {
        int files;
        std::set<int> allowed;
    };
    for (const Case& c : {Case{1, {1}}, Case{2, {1, 2}}}) {
        SCOPED_TRACE(c.files);
        Boot(c.files);
        for (int i = 0; i < 20; ++i) {
            Next();
            EXPECT_TRUE(c.allowed.count(created.back().file)) << created.back().file;
        }
        Restart();
    }
}

TEST_F(ShortLevelList, EmptyListBuildsNothingButStillCountsLevels) {
    Boot(0);
    created.clear();
    Next();
    Next();
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(LevelRoots(), 0);
    EXPECT_EQ(SavedEndless(), 3);
}

TEST_F(LevelProgression, HeaderShowsLevelsPlayedOrTheCalendarDate) {
    engine::Prefab prefab{"LevelLabel", [](engine::Scene& s, engine::Transform* parent) {
                              engine::GameObject* go = s.CreateObject("LevelLabel", parent);
                              s.CreateObject("Text", &go->transform())->AddComponent<engine::ui::Text>();
                              go->AddComponent<LevelLabel>();
                              return go;
                          }};
    LevelLabel* label = runtime->Instantiate(prefab, nullptr, &app->sceneContext()->GetContainer())->GetComponent<LevelLabel>();
    auto* text = label->gameObject().GetComponentInChildren<engine::ui::Text>();
    for (int i = 0; i < 30; ++i) Next();
    EXPECT_EQ(text->text(), "Level 31");

    // 7 March 2027, noon UTC: the same calendar day in every time zone within 12 hours.
    engine::Clock::SetOverride([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1804420800)); });
    lm().CreateCalendarLevel(7);
    Frames(2);
    engine::Clock::ClearOverride();
    EXPECT_EQ(text->text(), "7 March");
}
