#pragma once
// Builds a level from its number: reads "Levels/JSON/Level_<id>", makes the root
// "Level_<id>" at the origin with an injected LevelPrefab, then instantiates every
// record's template under it and lets the record configure its object, firing
// LevelLoadedStartedSignal once and LevelObjectInstantiatedSignal per top-level
// record. Everything happens inside the LoadLevel call.
//
// A file that cannot be built (missing, empty, malformed, without records, a kind
// without a template, a record that does not fit its template) gives one error line
// naming the file and the fault; the half-built root is removed and LoadLevel
// answers null, so the level manager can build another level. Templates are checked
// for every record, nested ones included, before anything is built.
#include <string>

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/levelfile/SaveableLevelObject.h"
#include "kit/shell/LevelManager.h"

namespace Trellan {
class LevelLoadingManager;
}

namespace Game {

class LevelLoader final : public Trellan::ILevelLoader,
                          public engine::di::IInitializable,
                          public engine::di::IDisposable,
                          private ILevelObjectFactory {
public:
    using Inject = engine::di::Deps<Trellan::LevelManager, LevelLoaderPrefabSettings, engine::di::SignalBus>;
    LevelLoader(Trellan::LevelManager& levelManager, LevelLoaderPrefabSettings& settings,
                engine::di::SignalBus& signalBus);
    ~LevelLoader() override;
    void Construct(engine::Runtime& runtime, engine::di::Container& container,
                   Trellan::LevelLoadingManager& loadingManager);

    // Asks the level manager for the current level.
    void Initialize() override;
    void Dispose() override;

    Trellan::LevelPrefab* LoadLevel(int id) override;
    // LoadLevel(ID), announced as an ordinary level.
    Trellan::LevelPrefab* LoadLevel();
    int TopLevelRecordCount() const override { return int(_levelSaveContainer.SaveableObjectList.size()); }

    // The text of "Levels/JSON/" + path without ".json"; null when missing.
    static const std::string* LoadResourceString(std::string path);
    const LevelSaveContainer& GetSaveContainer() const { return _levelSaveContainer; }
    // What went wrong in the last failed load, empty after a good one.
    const std::string& LastError() const { return _lastError; }

    int ID = 1;

private:
    const engine::Prefab* GetPrefab(LevelObjectTypes kind) const override { return _settings->GetPrefab(kind); }
    engine::GameObject* Instantiate(const engine::Prefab& prefab, engine::Transform* parent) override;
    Trellan::LevelPrefab* Fail(int id, const std::string& problem, engine::GameObject* halfBuilt);

    Trellan::LevelManager* _levelManager;
    LevelLoaderPrefabSettings* _settings;
    engine::di::SignalBus* _signalBus;
    engine::Runtime* _runtime = nullptr;
    engine::di::Container* _diContainer = nullptr;
    Trellan::LevelLoadingManager* _loadingManager = nullptr;
    LevelSaveContainer _levelSaveContainer;
    std::string _lastError;
};

} // namespace Game
