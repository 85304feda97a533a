#pragma once
// Level progression: which level file is played and the two saved counters, "Level"
// (the position in the level list) and "EndlessLevel" (levels played, the number the
// header and analytics show). Builds go through the scene's level loader; each new
// level is announced with OnLevelCreatedSignal at the first update at which the old
// level root is gone.
//
// Bad builds never leave the road empty: when a level file cannot be built (missing,
// malformed, no records, a kind without a template) the loader logs it and answers
// null, and the manager goes on to the next file that builds, without moving the
// saved counters. A calendar day that cannot be built falls back to the other
// calendar days, then to the current ordinary level.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/LevelContainerData.h"
#include "kit/shell/Signals.h"

namespace engine {
class GameObject;
}

namespace Trellan {

class GameManager;
class LevelPrefab;
class SaveManager;

// What the level manager needs of the loader: build level file `id` completely under
// a new root within the call and answer its LevelPrefab, or null (already logged,
// nothing left in the scene) when the file cannot be built.
class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;
    virtual LevelPrefab* LoadLevel(int id) = 0;
    // Top-level records of the file read by the last load (the loading bar's total).
    virtual int TopLevelRecordCount() const = 0;
};

class LevelManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr int CalendarLevelBase = 1000;
    // Both saved counters are kept within [1, this], so stepping on never overflows;
    // a saved value outside it is clamped with a warning.
    static constexpr int kMaxLevelCounter = 1000000000;

    void Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus, SaveManager& saveManager,
                   GameManager& gameManager, class IAdvertisement& advertisement);
    void Initialize() override;
    void Dispose() override;
    ~LevelManager() override;

    // A new loader starts with no file known to fail.
    void SetLevelLoader(ILevelLoader* loader) {
        if (loader != _levelLoader) _failedFiles.clear();
        _levelLoader = loader;
    }
    ILevelLoader* LevelLoader() const { return _levelLoader; }

    // Loads the two settings assets, then the saved counters.
    void Init();
    void LoadData();

    void NextLevelButtonClicked() { LoadLevel(); }
    void RetryLevelButtonClicked() { CreateLevel(); }
    void CurrentLevelCompleted() {}
    void CreateSROptionsLevel(const SROptionsLoadLevelSignal& signal);

    // Next level: the following file, or a random one past the end of the list; both
    // counters advance and are saved.
    void LoadLevel();
    // Developer jump to a level file: both counters become `levelIndex` and are saved.
    // False (nothing changed) for an index below 1 or above kMaxLevelCounter; false also when the index lies
    // past the list, a random level is then built.
    bool LoadLevel(int levelIndex);
    void CreateLevel();
    void CreateLevel(int index);
    void CreateRandomLevel();
    // Builds the calendar level of `day` (or of a listed day when `day` has none) and
    // answers the day used. The counters do not change.
    int CreateCalendarLevel(int day);
    void RestartLevel();
    void CreateNewLevel();
    void CreateNewLevel(int index);

    const LevelContainerData& GetLevelContainer() const { return _levelContainer; }
    const CalendarLevelRepository& GetCalendarRepository() const;
    LevelPrefab* GetActiveLevelPrefab() const { return _currentLevel.Get(); }
    engine::GameObject* GetActiveLevelGameObject() const;
    int GetActiveLevelIndex() const { return _currentLevelIndex; }
    int GetEndlessLevelIndex() const { return _endlessLevelIndex; }
    // True while a build waits for the old level to go.
    bool IsBuildPending() const { return _pending; }

    // Tests replace the lists without files.
    void SetLevelContainer(LevelContainerData data) { _levelContainer = std::move(data); }
    void SetCalendarRepository(CalendarLevelRepository data) { _calendarRepository = std::move(data); }

private:
    struct Attempt {
        int file;
        bool calendar;
    };
    void DestroyCurrentLevel();
    // The build routine: waits until the old level is gone, then builds the first
    // attempt that succeeds. A newer request replaces a waiting one.
    void StartBuild(std::vector<Attempt> attempts);
    void Build(const std::vector<Attempt>& attempts);
    static constexpr int kSpareSubscriptions = 32;
    void KeepRoomForPlay();
    // `first`, then the following files of the list, wrapping, each once.
    std::vector<Attempt> OrdinaryAttempts(int first) const;
    int DrawRandomIndex() const;
    void SaveCounters();

    LevelContainerData _levelContainer;
    mutable std::optional<CalendarLevelRepository> _calendarRepository; // read on first use
    int _currentLevelIndex = 1;
    int _endlessLevelIndex = 1;
    engine::Ref<LevelPrefab> _currentLevel;
    engine::Runtime* _runtime = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    SaveManager* _saveManager = nullptr;
    GameManager* _gameManager = nullptr;
    ILevelLoader* _levelLoader = nullptr;

    // Files that failed to build in this run: skipped as stand-ins (still tried when
    // asked for by number), so one broken file is not retried and logged on every level.
    std::unordered_set<int> _failedFiles;
    uint64_t _buildGeneration = 0;
    bool _pending = false;
    std::shared_ptr<engine::LifeToken> _life = std::make_shared<engine::LifeToken>();
};

} // namespace Trellan
