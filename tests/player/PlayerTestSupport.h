#pragma once
// The game scene composed headless with an empty level, the player found in it and
// a scripted mouse to start and steer the run through the event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedPointer.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSwipe.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "tests/support/GameFixture.h"

namespace playertest {

// Builds an empty level at once, so the flow can go from level to level.
struct EmptyLevelLoader : Trellan::ILevelLoader {
    engine::di::SignalBus* bus = nullptr;
    Trellan::LevelPrefab* LoadLevel(int id) override {
        auto* level = engine::CreateObject("Level_" + std::to_string(id))->AddComponent<Trellan::LevelPrefab>();
        level->Construct(*bus);
        return level;
    }
    int TopLevelRecordCount() const override { return 0; }
};

class PlayerScene : public testutil::GameFixture {
protected:
    static constexpr float kDt = 1.f / 60;
    const engine::Vector2 screenCentre{270, 480};

    void SetUp() override {
        GameFixture::SetUp();
        StartInGameScene();
        loader.bus = &SceneService<engine::di::SignalBus>();
        Project<Trellan::LevelManager>().SetLevelLoader(&loader);
        mouse = std::make_unique<engine::ScriptedPointer>(*runtime);
        Frames(12); // past the camera-target wait
    }
    void TearDown() override {
        mouse.reset();
        GameFixture::TearDown();
    }
    Game::PlayerBase& Player() {
        auto* pm = runtime->activeScene()->FindObjectOfType<Game::PlayerManager>(true);
        EXPECT_TRUE(pm && pm->Player());
        return *pm->Player();
    }
    Game::CameraManager& Cameras() { return SceneService<Game::CameraManager>(); }
    Trellan::GameManager& Gm() { return Project<Trellan::GameManager>(); }
    engine::Vector3 Pos() { return Player().transform().position(); }
    // The start tap, through the start panel.
    void StartRun() {
        mouse->Tap(screenCentre);
        ASSERT_EQ(Gm().GetState(), Trellan::GameState::Game);
    }
    // Counts a signal on the project bus.
    template <class S> int* Count() {
        counters.push_back(std::make_unique<int>(0));
        int* n = counters.back().get();
        Bus().Subscribe<S>([n] { ++*n; });
        return n;
    }

    EmptyLevelLoader loader;
    std::unique_ptr<engine::ScriptedPointer> mouse;
    std::vector<std::unique_ptr<int>> counters;
};

} // namespace playertest
