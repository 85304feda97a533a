/*
 * Gives each test a whole game whose device clock belongs to the fixture, with helpers that reach
 * the pass services, the popup and item claims. SetUp points resource loading at the shipped
 * assets and registers the clock before Start enters the game scene. Restart builds a second
 * runtime and app but keeps the fixture, so the clock's reading carries over. The accessors
 * resolve their service at each call and so follow the current app, whereas pointers kept from
 * before a Restart are dead.
 */
#pragma once
// The composed game with the pass, on a clock the test moves, over the shipped
// resources; restarts reopen the same save file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SaveFile.h"
#include "game/meta/DeviceClock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/meta/pass/BattlePassButton.h"
#include "game/meta/pass/BattlePassKeys.h"
#include "game/meta/pass/BattlePassManager.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "game/meta/pass/BattlePassRewards.h"
#include "game/meta/pass/PassUi.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/Signals.h"
#include "tests/support/GameFixture.h"

namespace passtest {

using namespace std::chrono_literals;

class ClockInstaller : public engine::di::Installer {
public:
    explicit ClockInstaller(Game::ManualDeviceClock& clock) : clock_(clock) {}
    void InstallBindings(engine::di::Container& c, engine::di::SignalBus&) override {
        c.BindInstance<Game::IDeviceClock>(clock_);
    }

private:
    Game::ManualDeviceClock& clock_;
};

class PassGame : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        app->AddProjectInstaller(clockInstaller);
    }
    void TearDown() override {
        GameFixture::TearDown();
        // Root and cache are static and outlive the fixture, so both are put back for whatever
        // test runs next.
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    void Start() {
        StartInGameScene();
        Frames(3);
    }
    // Quits and starts again on the same save file.
    void Restart() {
        // The app was built on a reference to the runtime, so it goes first. A new app knows no
        // installers, hence the clock is registered again before Start.
        app.reset();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*runtime);
        app->AddProjectInstaller(clockInstaller);
        Start();
    }
    // Writes values into the save file before the game opens it.
    template <class T> void Saved(std::string_view key, const T& value) {
        // The local handle is destroyed on return, so call this before Start for the game to find
        // the values.
        engine::SaveFile file(dir / "save.db");
        file.Set(key, value);
    }

    Game::BattlePassManager& Pass() { return Project<Game::BattlePassManager>(); }
    Trellan::CurrencyManager& Wallet() { return Project<Trellan::CurrencyManager>(); }
    Game::BattlePassRewardProcessor& Boosts() { return SceneService<Game::BattlePassRewardProcessor>(); }
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }

    Game::BattlePassPopupContentView* OpenPopup() {
        // A failed check does not stop the helper, so the result can be null.
        EXPECT_TRUE(Game::ShowPassPopup(*runtime));
        Frames(2);
        return Find<Game::BattlePassPopupContentView>();
    }
    void AddKeys(int n) { Pass().AddKey(n, false); }

    // A claim of one item, as a pass button of step `step` reports it.
    Game::BattlePassButton* ButtonFor(Game::BattlePassItemType type, float value, int step = 0) {
        auto* go = runtime->activeScene()->CreateObject("TestButton");
        auto* b = go->AddComponent<Game::BattlePassButton>();
        b->SetData(step, {type, value, {}}, Pass().GetItemResource(type));
        return b;
    }
    void Claimed(Game::BattlePassItemType type, float minutes) {
        Bus().Fire(Trellan::BattlePassRewardClaimedSignal{ButtonFor(type, minutes)});
    }

    // Must stay declared above clockInstaller, whose initialiser takes a reference to it.
    Game::ManualDeviceClock clock;
    ClockInstaller clockInstaller{clock};
};

} // namespace passtest
