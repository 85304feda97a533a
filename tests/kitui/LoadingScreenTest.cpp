// The loading scene: the bar, the held activation and when the next scene comes in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/di/Container.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/LoadingScreen.h"

using namespace Trellan;

namespace {

constexpr float kDt = 1.f / 60.f;

// An integration the test finishes by hand.
struct ManualIntegration : IIntegration {
    std::function<void(IIntegration&)> done;
    int* disposed = nullptr;
    void Start(std::function<void(IIntegration&)> onComplete) override { done = std::move(onComplete); }
    void Dispose() override { ++*disposed; }
    void Finish() { done(*this); }
};

class LoadingScreen : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::di::Container container;
    GameSettingData settings = GameSettingData::BuiltIn();
    int nextSceneFrame = -1;
    std::function<void(LoadingScreenManager&)> beforeStart;

    void Begin() {
        container.BindInstance(settings);
        rt.SetSceneLoadFrames(18); // the load is ready 0.3 s after it starts
        rt.AddSceneToBuild("Loading", [this](engine::Scene& s) {
            BuildLoadingScreen(s, container);
            if (beforeStart) beforeStart(*s.FindObjectOfType<LoadingScreenManager>());
        });
        rt.AddSceneToBuild("Game", [this](engine::Scene&) { nextSceneFrame = engine::Time::frameCount(); });
        rt.LoadScene(0);
        rt.Step(kDt); // the loading scene is built at the end of this frame
    }
    LoadingScreenManager* Manager() { return rt.activeScene()->FindObjectOfType<LoadingScreenManager>(); }
    // Steps until the next scene is in (or `limit` frames); answers the game time then.
    float RunUntilNextScene(int limit, float* maxFillWhileWaiting = nullptr) {
        for (int i = 0; i < limit && nextSceneFrame < 0; ++i) {
            if (maxFillWhileWaiting) *maxFillWhileWaiting = std::max(*maxFillWhileWaiting, Manager()->barFill());
            rt.Step(kDt);
        }
        return engine::Time::time();
    }
};

} // namespace

TEST_F(LoadingScreen, WithoutFadeTheGameSceneComesInAtTheFirstFrameAfterOneSecond) {
    settings.LoadingScreenData->Fade = false;
    Begin();
    const float startedAt = Manager()->startedAt();
    float maxFill = 0;
    const float at = RunUntilNextScene(200, &maxFill);
    ASSERT_GE(nextSceneFrame, 0);
    EXPECT_GE(at - startedAt, 1.0f - 1e-4f);
    EXPECT_LT(at - startedAt, 1.0f + kDt);
    EXPECT_LE(maxFill, 0.95f + 1e-5f) << "the load stands at 0.9 while held";
    EXPECT_GE(maxFill, 0.9f);
}

TEST_F(LoadingScreen, WithAFadeTheBarWaitsForTheFadeThenTheSceneComesIn) {
    settings.LoadingScreenData->Fade = true;
    settings.LoadingScreenData->FadeDuration = 2;
    Begin();
    const float startedAt = Manager()->startedAt();
    float maxFillDuringFade = 0;
    while (engine::Time::time() - startedAt < 1.95f) {
        maxFillDuringFade = std::max(maxFillDuringFade, Manager()->barFill());
        rt.Step(kDt);
    }
    EXPECT_EQ(maxFillDuringFade, 0.f);
    EXPECT_LT(nextSceneFrame, 0);
    const float at = RunUntilNextScene(200);
    ASSERT_GE(nextSceneFrame, 0);
    EXPECT_GE(at - startedAt, 2.0f - 1e-4f);
    EXPECT_LT(at - startedAt, 2.0f + 3 * kDt);
}

TEST_F(LoadingScreen, WithoutLoadingScreenDataTheNextSceneLoadsAtOnce) {
    settings.LoadingScreenData.reset();
    Begin();
    rt.Step(kDt); // Start asks for the scene; it comes in at the end of that frame
    EXPECT_GE(nextSceneFrame, 0);
}

TEST_F(LoadingScreen, IntegrationsHoldTheSceneAndFillTheOtherHalfOfTheBar) {
    settings.LoadingScreenData->Fade = false;
    int disposed = 0;
    auto* a = new ManualIntegration;
    auto* b = new ManualIntegration;
    a->disposed = b->disposed = &disposed;
    beforeStart = [&](LoadingScreenManager& m) {
        m.AddIntegration(std::unique_ptr<IIntegration>(a));
        m.AddIntegration(std::unique_ptr<IIntegration>(b));
    };
    Begin();
    rt.RunFrames(90); // 1.5 s: the load is ready, the integrations are not
    EXPECT_LT(nextSceneFrame, 0);
    EXPECT_NEAR(Manager()->barFill(), 0.45f, 1e-4f);
    a->Finish();
    a->Finish(); // a second report of the same integration counts once
    rt.Step(kDt);
    EXPECT_NEAR(Manager()->barFill(), 0.7f, 1e-4f);
    EXPECT_LT(nextSceneFrame, 0);
    EXPECT_EQ(disposed, 0);
    b->Finish();
    EXPECT_EQ(disposed, 2) << "all are disposed once the last one is done";
    rt.Step(kDt);
    EXPECT_GE(nextSceneFrame, 0);
}
