#pragma once
// A level loader that builds an empty level at once, so the next level can be
// announced; it counts the builds and keeps the file numbers asked for.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"

namespace testutil {

struct EmptyLevelLoader : Trellan::ILevelLoader {
    engine::di::SignalBus* bus = nullptr;
    int built = 0;
    std::vector<int> files;
    Trellan::LevelPrefab* LoadLevel(int id) override {
        ++built;
        files.push_back(id);
        auto* level = engine::CreateObject("Level_" + std::to_string(id))->AddComponent<Trellan::LevelPrefab>();
        level->Construct(*bus);
        return level;
    }
    int TopLevelRecordCount() const override { return 0; }
};

// A composed game whose levels are empty, with keys pressed for one frame.
template <class Fixture>
class EmptyLevelGame : public Fixture {
protected:
    EmptyLevelLoader loader;
    void BeginOnEmptyLevels() {
        this->StartInGameScene();
        loader.bus = &this->template SceneService<engine::di::SignalBus>();
        this->template Project<Trellan::LevelManager>().SetLevelLoader(&loader);
        this->Frames(2);
    }
    // k (with Left Control held when asked), down one frame, then up.
    void Key(engine::KeyCode k, bool withControl = false) {
        auto& input = this->runtime->template Service<engine::Input>();
        if (withControl) input.PushKey(engine::KeyCode::LeftCtrl, true);
        input.PushKey(k, true);
        this->Frames(1);
        input.PushKey(k, false);
        if (withControl) input.PushKey(engine::KeyCode::LeftCtrl, false);
        this->Frames(1);
    }
};

} // namespace testutil
