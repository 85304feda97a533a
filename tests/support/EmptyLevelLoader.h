#pragma once
// A level loader that builds an empty level at once, so the next level can be
// announced; it counts the builds and keeps the file numbers asked for.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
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

} // namespace testutil
