/*
 * Chooses which level file is played, has the loader build it once the old level root is gone, and
 * keeps the two saved counters. A request becomes an ordered list of attempts; StartBuild waits
 * for the old root, then Build goes down the list until one file gives a level. The counters move
 * with the request and not with the build, so a substitute file leaves them alone. Construct must
 * run before Initialize, which subscribes and reads the save through what it stored.
 */
#include "kit/shell/LevelManager.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "kit/services/IAdvertisement.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SaveManager.h"

namespace Trellan {

using engine::di::SignalBus;

void LevelManager::Construct(engine::Runtime& runtime, SignalBus& signalBus, SaveManager& saveManager,
                             GameManager& gameManager, IAdvertisement& advertisement) {
    advertisement.SetLevelManager(this);
    _runtime = &runtime;
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _saveManager = &saveManager;
    _gameManager = &gameManager;
}

// A waiting build holds a bare pointer to this manager; the flag makes it return before it touches
// a member.
LevelManager::~LevelManager() { _life->alive = false; }

void LevelManager::Initialize() {
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &LevelManager::NextLevelButtonClicked);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &LevelManager::RetryLevelButtonClicked);
    _subs.Add<OnLevelCompletedSignal>(this, &LevelManager::CurrentLevelCompleted);
    _subs.Add<SROptionsLoadLevelSignal>(this, &LevelManager::CreateSROptionsLevel);
    _subs.Add<OnLevelStartedSignal>(this, &LevelManager::KeepRoomForPlay);
    Init();
}

void LevelManager::Dispose() { _subs.Clear(); }

// What first subscribes during the run (the level-end panel's blocks and labels at
// their first showing) takes a record made here, as the run starts.
void LevelManager::KeepRoomForPlay() {
    if (engine::di::SignalBus* bus = _subs.bus()) bus->KeepSpareRecords(kSpareSubscriptions);
}

void LevelManager::Init() {
    _levelContainer =
        engine::Resources::LoadSettings(LevelContainerData::ResourceName, LevelContainerData::Numbered(30));
    if (_levelContainer.Levels.empty())
        engine::Log::Error("LevelManager: the level list is empty; no level will be built");
    LoadData();
}

const CalendarLevelRepository& LevelManager::GetCalendarRepository() const {
    // Read when a calendar day is first asked for: start-up plays no calendar level.
    if (!_calendarRepository) {
        _calendarRepository = engine::Resources::LoadSettings(CalendarLevelRepository::ResourceName,
                                                              CalendarLevelRepository::Days(1, 31));
        if (_calendarRepository->Levels.empty())
            engine::Log::Warning("LevelManager: the calendar list is empty; a calendar day plays its own file");
    }
    return *_calendarRepository;
}

namespace {
// A saved counter out of [1, kMaxLevelCounter] is damage (or a hostile edit): 0 or
// below has no file, and one at the int limit would overflow on the next level.
int SavedCounter(SaveManager& save, std::string_view key, int fallback) {
    const int v = save.Load<int>(key, fallback);
    if (v >= 1 && v <= LevelManager::kMaxLevelCounter) return v;
    // For example 0 or -5 gives 1, and 2000000000 gives 1000000000. The corrected number is only
    // in memory until the next save writes it.
    const int clamped = std::clamp(v, 1, LevelManager::kMaxLevelCounter);
    engine::Log::Warning("LevelManager: saved \"", key, "\" ", v, " is out of range; using ", clamped);
    return clamped;
}

int Next(int counter) { return counter < LevelManager::kMaxLevelCounter ? counter + 1 : counter; }
} // namespace

void LevelManager::LoadData() {
    _currentLevelIndex = SavedCounter(*_saveManager, SaveKeys::Level, 1);
    _endlessLevelIndex = SavedCounter(*_saveManager, SaveKeys::EndlessLevel, _endlessLevelIndex);
}

void LevelManager::SaveCounters() {
    _saveManager->Save(SaveKeys::EndlessLevel, _endlessLevelIndex);
    _saveManager->Save(SaveKeys::Level, _currentLevelIndex);
}

// Builds the file asked for without moving either counter, so a later retry or next level goes on
// from the current index.
void LevelManager::CreateSROptionsLevel(const SROptionsLoadLevelSignal& signal) {
    _gameManager->OnGameStart();
    CreateLevel(signal.Index);
}

void LevelManager::LoadLevel() {
    // With 30 files and the index at 30, this steps to 31 and CreateRandomLevel then overwrites
    // the index with the file drawn, say 7. The save holds 7 for the list position while the
    // endless counter goes on, and the next call plays file 8.
    _currentLevelIndex = Next(_currentLevelIndex);
    if (_currentLevelIndex <= _levelContainer.Count()) CreateLevel();
    else CreateRandomLevel();
    _endlessLevelIndex = Next(_endlessLevelIndex);
    SaveCounters();
}

bool LevelManager::LoadLevel(int levelIndex) {
    if (levelIndex < 1 || levelIndex > kMaxLevelCounter) {
        engine::Log::Error("LevelManager: there is no level file ", levelIndex, "; levels run from 1 to ",
                           kMaxLevelCounter);
        return false;
    }
    _currentLevelIndex = levelIndex;
    _endlessLevelIndex = levelIndex;
    _saveManager->Save(SaveKeys::EndlessLevel, _endlessLevelIndex);
    const bool inList = levelIndex <= _levelContainer.Count();
    if (inList) CreateLevel();
    else CreateRandomLevel();
    // Saved only now because CreateRandomLevel may have replaced the index: a jump to 45 with 30
    // files saves 45 as the endless counter and the drawn file as the position.
    _saveManager->Save(SaveKeys::Level, _currentLevelIndex);
    _gameManager->OnGameRestart();
    return inList;
}

void LevelManager::CreateLevel() { CreateLevel(_currentLevelIndex); }

void LevelManager::CreateLevel(int index) {
    // Checked before the destroy, so with an empty list the level in play stays.
    if (_levelContainer.Levels.empty()) return;
    DestroyCurrentLevel();
    StartBuild(OrdinaryAttempts(index));
}

int LevelManager::DrawRandomIndex() const {
    engine::Random& random = _runtime->Service<engine::Random>();
    const int count = _levelContainer.Count();
    if (count < 3) {
        // 1..count-2 is empty here: any file of the list will do.
        engine::Log::Warning("LevelManager: only ", count, " level files; the random level is drawn from all of them");
        return random.Range(1, count + 1);
    }
    // The upper end is excluded: 30 files give a draw from 1 to 28, and 3 files always give 1.
    return random.Range(1, count - 1);
}

void LevelManager::CreateRandomLevel() {
    if (_levelContainer.Levels.empty()) return;
    DestroyCurrentLevel();
    _currentLevelIndex = DrawRandomIndex();
    StartBuild(OrdinaryAttempts(_currentLevelIndex));
}

// Tries the day itself, then the other listed days, then the ordinary files from the current index
// on. Day 7 asks for file 1007; day 40 in a list of 1 to 31 is swapped for a listed day at random,
// say 12, and file 1012 comes first. The returned day is the one tried first, not necessarily the
// one that gets built.
int LevelManager::CreateCalendarLevel(int day) {
    DestroyCurrentLevel();
    const auto& days = GetCalendarRepository().Levels;
    int used = day;
    if (!days.empty() && std::none_of(days.begin(), days.end(), [day](const CalendarLevelData& d) { return d.day == day; }))
        used = days[size_t(_runtime->Service<engine::Random>().Range(0, int(days.size())))].day;
    else if (days.empty())
        engine::Log::Warning("LevelManager: the calendar list is empty; day ", day, " plays its own file");

    std::vector<Attempt> attempts{{CalendarLevelBase + used, true}};
    for (const CalendarLevelData& d : days)
        if (d.day != used) attempts.push_back({CalendarLevelBase + d.day, true});
    if (!_levelContainer.Levels.empty()) {
        // These attempts carry a false calendar flag, so a fallback to one of them is announced as
        // an ordinary level.
        auto ordinary = OrdinaryAttempts(_currentLevelIndex);
        attempts.insert(attempts.end(), ordinary.begin(), ordinary.end());
    }
    StartBuild(std::move(attempts));
    return used;
}

void LevelManager::RestartLevel() {
    CreateLevel();
    _gameManager->OnGameRestart();
}

void LevelManager::CreateNewLevel() { CreateNewLevel(_currentLevelIndex); }
// Unlike CreateLevel, this neither destroys the current level nor lists substitutes: the build
// waits until the old root has gone by other means, and a file that fails leaves no level.
void LevelManager::CreateNewLevel(int index) { StartBuild({{index, false}}); }

engine::GameObject* LevelManager::GetActiveLevelGameObject() const {
    LevelPrefab* level = _currentLevel.Get();
    return level ? &level->gameObject() : nullptr;
}

void LevelManager::DestroyCurrentLevel() {
    if (LevelPrefab* level = _currentLevel.Get()) engine::Destroy(&level->gameObject());
}

std::vector<LevelManager::Attempt> LevelManager::OrdinaryAttempts(int first) const {
    std::vector<Attempt> attempts{{first, false}};
    const int count = _levelContainer.Count();
    // From the file after `first` round the list, skipping `first` itself.
    int start = (first >= 1 && first <= count) ? first : 0;
    for (int i = 1; i <= count; ++i) {
        // With 5 files, first = 3 gives 3, 4, 5, 1, 2; a first outside the list, such as 1007,
        // gives 1007, 1, 2, 3, 4, 5.
        const int file = (start + i - 1) % count + 1;
        if (file != first) attempts.push_back({file, false});
    }
    return attempts;
}

void LevelManager::StartBuild(std::vector<Attempt> attempts) {
    // Each request takes a new number, and a waiting build whose number is no longer the latest
    // gives up, so two quick clicks build one level.
    const uint64_t generation = ++_buildGeneration;
    _pending = true;
    // The old root, if any, is on its way out; wait for it to be gone.
    engine::Ref<engine::GameObject> old;
    if (LevelPrefab* level = _currentLevel.Get()) old.Reset(&level->gameObject());
    std::weak_ptr<engine::LifeToken> life = _life;
    engine::Async::WaitUntil(
        nullptr, [old] { return old.Get() == nullptr; },
        [this, life, generation, attempts = std::move(attempts)] {
            auto alive = life.lock();
            // The token is tested first, since _buildGeneration may be read only while the manager
            // lives. A replaced build leaves _pending true because the newer one is still waiting.
            if (!alive || !alive->alive || generation != _buildGeneration) return;
            _pending = false;
            Build(attempts);
        });
}

void LevelManager::Build(const std::vector<Attempt>& attempts) {
    if (!_levelLoader) {
        engine::Log::Error("LevelManager: no level loader to build level ", attempts.front().file);
        return;
    }
    for (const Attempt& a : attempts) {
        // The first attempt is the file asked for and is tried even after an earlier failure;
        // comparing addresses tells it from the substitutes. The list must not be empty, as
        // front() is read here and in the messages.
        if (&a != &attempts.front() && _failedFiles.count(a.file)) continue;
        LevelPrefab* level = _levelLoader->LoadLevel(a.file);
        if (!level) {
            _failedFiles.insert(a.file);
            continue;
        }
        _failedFiles.erase(a.file);
        if (&a != &attempts.front())
            engine::Log::Warning("LevelManager: level ", attempts.front().file, " could not be built; built level ",
                                 a.file, " in its place");
        // Recorded before the announcement, so handlers of OnLevelCreatedSignal already get the
        // new level from GetActiveLevelPrefab.
        _currentLevel.Reset(level);
        level->LevelCreated(a.calendar);
        return;
    }
    engine::Log::Error("LevelManager: no level could be built (tried ", attempts.size(), " files from level ",
                       attempts.front().file, ")");
}

} // namespace Trellan
