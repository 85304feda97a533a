/*
 * Level building runs as a chain of checks that grow more costly: locate and size the file, read
 * it, parse it, match the kinds to templates, and only then create objects. Each failing step
 * leaves through Fail, which records the message and answers null. The parsed container stays in
 * the loader after the call, so the record count and GetSaveContainer describe the last file that
 * parsed. Records build themselves by calling back into the loader for templates and instances,
 * which is why Construct must supply the runtime and the container before a load.
 */
#include "game/world/levelfile/LevelLoader.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/Signals.h"

namespace Game {

namespace {
// The first record, at any depth, whose kind has no template; null when all have one.
const SaveableLevelObject* MissingTemplate(const SaveableLevelObjectList& records,
                                           const LevelLoaderPrefabSettings& settings) {
    // An explicit stack replaces recursion, so deep nesting in a file does not use up the call
    // stack. Pushing in reverse keeps file order: for records A and B with a1 inside A, the visits
    // run A, a1, B.
    std::vector<const SaveableLevelObject*> stack;
    for (auto it = records.rbegin(); it != records.rend(); ++it) stack.push_back(it->get());
    std::vector<const SaveableLevelObject*> nested;
    while (!stack.empty()) {
        const SaveableLevelObject* r = stack.back();
        stack.pop_back();
        // Null entries are passed over here; they are reported when their turn to load comes.
        if (!r) continue;
        if (!settings.GetPrefab(r->Type)) return r;
        nested.clear();
        r->CollectNested(nested);
        for (auto it = nested.rbegin(); it != nested.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// A kind without a known name gives the bare number, so the message still identifies it.
std::string KindText(LevelObjectTypes kind) {
    std::string out = std::to_string(int(kind));
    if (std::string_view name = LevelObjectTypeName(kind); !name.empty()) out.append(" (").append(name).append(")");
    return out;
}
} // namespace

// Registering here lets the manager call this loader as soon as Initialize asks it for a level.
LevelLoader::LevelLoader(Trellan::LevelManager& levelManager, LevelLoaderPrefabSettings& settings,
                         engine::di::SignalBus& signalBus)
    : _levelManager(&levelManager), _settings(&settings), _signalBus(&signalBus) {
    _levelManager->SetLevelLoader(this);
}

// The comparison keeps a loader that registered later in place when this one dies.
LevelLoader::~LevelLoader() {
    if (_levelManager->LevelLoader() == this) _levelManager->SetLevelLoader(nullptr);
}

void LevelLoader::Construct(engine::Runtime& runtime, engine::di::Container& container,
                            Trellan::LevelLoadingManager& loadingManager) {
    _runtime = &runtime;
    _diContainer = &container;
    _loadingManager = &loadingManager;
}

void LevelLoader::Initialize() { _levelManager->CreateLevel(); }

void LevelLoader::Dispose() {
    // A build still waiting must not reach a loader whose scene is going.
    if (_levelManager->LevelLoader() == this) _levelManager->SetLevelLoader(nullptr);
}

// "Level_3" and "Level_3.json" both lead to "Levels/JSON/Level_3". The length test comes first
// because size() - 5 would wrap around on shorter text.
const std::string* LevelLoader::LoadResourceString(std::string path) {
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
    return engine::Resources::LoadText("Levels/JSON/" + path, kMaxLevelFileBytes);
}

// Records reach this through ILevelObjectFactory, so their objects are created with the same
// container as the level.
engine::GameObject* LevelLoader::Instantiate(const engine::Prefab& prefab, engine::Transform* parent) {
    return _runtime->Instantiate(prefab, parent, _diContainer);
}

// Returns null so that callers can write "return Fail(...)". halfBuilt is null for faults found
// before the root exists.
Trellan::LevelPrefab* LevelLoader::Fail(int id, const std::string& problem, engine::GameObject* halfBuilt) {
    _lastError = problem;
    engine::Log::Error("LevelLoader: level ", id, ": ", problem);
    if (halfBuilt) {
        // Gone at the end of the frame; inactive until then so nothing in it plays.
        halfBuilt->SetActive(false);
        engine::Destroy(halfBuilt);
    }
    if (_loadingManager) _loadingManager->ResetProgress();
    return nullptr;
}

Trellan::LevelPrefab* LevelLoader::LoadLevel(int id) {
    const std::string fileName = LevelFileName(id);
    // A file past the cap is refused before it is read, with the loader's one line.
    const std::optional<std::filesystem::path> file = engine::Resources::Resolve(LevelResourceName(id));
    if (!file) return Fail(id, fileName + ": the level file is missing", nullptr);
    std::error_code ec;
    // If the size cannot be read, this test is skipped and the same cap passed to LoadText still
    // applies.
    if (const uintmax_t size = std::filesystem::file_size(*file, ec); !ec && size > kMaxLevelFileBytes)
        return Fail(id, fileName + ": the file is " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxLevelFileBytes) + " a level may have",
                    nullptr);
    const std::string* text = LoadResourceString("Level_" + std::to_string(id));
    if (!text) return Fail(id, fileName + ": the level file cannot be read", nullptr);

    LevelReadResult read = ReadLevelFile(*text, fileName);
    if (!read.ok) return Fail(id, read.error, nullptr);
    // Replaced only after a successful parse, so an unreadable file leaves the previous records in
    // place. The references below point into this member.
    _levelSaveContainer = std::move(read.container);
    const SaveableLevelObjectList& records = _levelSaveContainer.SaveableObjectList;
    if (records.empty()) return Fail(id, fileName + ": the level has no records", nullptr);
    if (const SaveableLevelObject* r = MissingTemplate(records, *_settings))
        return Fail(id, fileName + ": no template for kind " + KindText(r->Type), nullptr);

    const std::string rootName = "Level_" + std::to_string(id);
    // The builder holds rootName by reference, so it must run before this call returns.
    engine::Prefab root{rootName, [&rootName](engine::Scene& scene, engine::Transform* parent) {
                            engine::GameObject* go = scene.CreateObject(rootName, parent);
                            go->transform().SetPosition({0, 0, 0});
                            go->AddComponent<Trellan::LevelPrefab>();
                            return go;
                        }};
    Trellan::LevelPrefab* level = _diContainer ? _diContainer->Resolve<Trellan::LevelPrefab::Factory>().Create(root)
                                               : nullptr;
    if (!level) return Fail(id, fileName + ": the level root could not be made", nullptr);
    engine::GameObject* rootObject = &level->gameObject();

    // Fired once the root exists, so loads that fail earlier send no start signal.
    _signalBus->Fire<Trellan::LevelLoadedStartedSignal>();
    for (size_t i = 0; i < records.size(); ++i) {
        SaveableLevelObject* record = records[i].get();
        // The first exception ends the load, and the objects built by earlier records go away with
        // the root.
        try {
            if (!record) throw LevelLoadError("empty record");
            record->Load(*this, &rootObject->transform());
        } catch (const std::exception& e) {
            const std::string what = record ? std::string(record->ClassName()) + " of kind " + KindText(record->Type)
                                            : std::string("record");
            return Fail(id, fileName + ": record " + std::to_string(i) + " (" + what + "): " + e.what(), rootObject);
        }
        // Sent after a record has loaded completely; a record with four nested ones still gives
        // one signal, in step with TopLevelRecordCount.
        _signalBus->Fire<Trellan::LevelObjectInstantiatedSignal>();
    }
    _lastError.clear();
    return level;
}

// LevelCreated is called only on this path; callers of LoadLevel(int) get the level without it.
Trellan::LevelPrefab* LevelLoader::LoadLevel() {
    Trellan::LevelPrefab* level = LoadLevel(ID);
    if (level) level->LevelCreated(false);
    return level;
}

} // namespace Game
