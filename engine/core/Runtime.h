#pragma once
// The frame loop: time, the per-type update lists, object lifecycle and destruction,
// scenes and their loading, async steps and the systems (input, physics, tweens,
// rendering) that hook into each phase. One Runtime exists at a time; headless runs
// step it with a fixed delta.
//
// Step(dt): input hooks -> fixed updates (+ physics hooks) -> starts -> updates ->
// async continuations -> update hooks (tweens) -> late updates -> end-of-frame
// destruction and scene activation -> render hooks.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;
    int frameCount = 0;
    bool inFixedStep = false;

    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
};

// Static view of the running runtime's time, in the shape game code expects it.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int frameCount();
};

enum class Phase { Input, Fixed, Update, Late, EndOfFrame, Render };

class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::vector<std::function<void()>> completed;

private:
    friend class Runtime;
    int sceneIndex = -1;
};

// Components that update sit on per-type lists. The types run in ascending order
// priority (SetOrder); types without one run after all that have one, in the order
// their first component was added, and once any order is set each of them is
// logged once so a missing table row shows.
class UpdateLists {
public:
    static constexpr int kUnordered = 1 << 30;
    int BucketFor(std::type_index type, uint8_t hooks);
    // Made and destroyed components of a type: its lists keep room for all it has
    // (twice: one switched off and on in a frame stands twice until compacted), so
    // switching on a made one in play, a pooled copy say, never grows them.
    void Made(Component* c);
    void Unmade(Component* c);
    void SetOrder(std::type_index type, int priority);
    void Add(Component* c);
    void Remove(Component* c);
    void Run(int hook); // 0 update, 1 late, 2 fixed
    void Compact();
    size_t Count(int hook) const;

private:
    struct Bucket {
        std::vector<Component*> list[3];
        int holes[3] = {0, 0, 0};
        int priority = kUnordered;
        size_t made = 0;
    };
    void SortOrder();
    std::unordered_map<std::type_index, int> index_;
    std::unordered_map<std::type_index, int> priorities_;
    std::vector<Bucket> buckets_;
    std::vector<int> order_; // bucket indices in run order
    bool orderDirty_ = false;
    bool dirty_ = false;
};

// A per-runtime system (tweens, physics, input, audio, UI events, renderer), made on
// first use and destroyed with the runtime after its objects.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

class Runtime;
class Tweens;
class TweenManager;
class Async;
class Screen;
// Conveniences: an object is destroyed by its own runtime, one made under a parent
// joins the parent's; one made at the root joins the running runtime (tests and
// small tools; game code makes its roots through the runtime it is handed).
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject* go);
void Destroy(Component* c);
GameObject* Instantiate(const Prefab& p, Transform* parent = nullptr);

class Runtime {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Disposes the scene's composer and destroys every object (scene and kept ones);
    // the app calls it before its project services go away.
    void Shutdown();

    // Frame loop
    void Step(float deltaSeconds);
    void RunFrames(int frames, float deltaSeconds = 1.f / 60.f);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    bool inStep() const { return inStep_; }

    // Systems. Hooks of a phase run in ascending order, ties in the order added.
    // The lists stay valid while they run: a hook added during a pass joins after
    // the pass (so a hook added to the running phase first runs next frame), and a
    // hook removed during a pass is only marked and skipped, then erased.
    int AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);

    // Objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* go);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, di::Container* inject = nullptr);
    size_t objectCount() const { return objects_.size(); }
    const ObjectTable& objectTable() const { return objectTable_; }

    // Construction scopes defer Awake until the scope ends so injection can run first.
    void BeginConstruction();
    void SetConstructionContainer(di::Container* c) { constructionContainer_ = c; }
    void EndConstruction();

    // Scenes
    void AddSceneToBuild(std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return int(build_.size()); }
    int SceneIndex(std::string_view name) const;
    Scene* activeScene() { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    void LoadScene(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    // Frames an async load takes to reach 0.9.
    void SetSceneLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    // Called after each scene activation; one added while the callbacks run first
    // hears the next load, one removed while they run is skipped.
    int AddSceneLoadedListener(std::function<void(Scene&)> fn);
    void RemoveSceneLoadedListener(int id);

    // The runtime's instance of a system; T needs a constructor taking Runtime&.
    template <class T>
    T& Service() {
        const size_t id = ServiceId<T>();
        if (id >= services_.size()) services_.resize(id + 1);
        if (!services_[id]) {
            services_[id] = std::make_unique<T>(*this);
            serviceOrder_.push_back(id);
        }
        return static_cast<T&>(*services_[id]);
    }
    template <class T>
    T* FindService() {
        const size_t id = ServiceId<T>();
        return id < services_.size() ? static_cast<T*>(services_[id].get()) : nullptr;
    }

    // Moves whenever an object gains or loses a component that takes trigger stays.
    unsigned stayHandlersStamp() const { return stayStamp_; }

    AsyncScheduler& scheduler() { return scheduler_; }
    UpdateLists& updateLists() { return lists_; }
    // Where T's updates run among the component types; lower runs first.
    template <class T> void SetOrder(int priority) { lists_.SetOrder(typeid(T), priority); }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    // The seam: the runtime that exists (one at a time), or null. Only the static
    // facades whose call shape has no object to start from reach it: Time, Screen,
    // Async, Tweens (and its handles) and the conveniences above. Everything else
    // is handed its runtime, by its object (Component::runtime()), its constructor
    // or its container.
    static Runtime* Ambient();
    friend class Time;
    friend class Screen;
    friend class Async;
    friend struct detail::WaitAwaiter;
    friend class Tweens;
    friend class TweenManager;
    friend GameObject* CreateObject(std::string name, Transform* parent);
    friend GameObject* Instantiate(const Prefab& p, Transform* parent);

    void RegisterObject(GameObject* go);
    void OnComponentAdded(Component* c);
    void ActivateComponent(Component* c, di::Container* container);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunPendingStarts();
    void FlushDestroyed();
    void DestroyImmediate(GameObject* go);
    void DestroyComponentNow(Component* c);
    void UnloadActiveScene();
    void ActivateScene(int index);
    void AdvanceSceneLoads();
    void RunHooks(Phase phase);

    ObjectTable objectTable_; // first: every object below gives its slot back into it
    TimeState time_;
    bool inStep_ = false;
    unsigned stayStamp_ = 0;
    float fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_; // each knows its index here
    UpdateLists lists_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> pendingStartSwap_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    // Spare lists that keep their capacity from frame to frame.
    std::vector<Ref<GameObject>> spareQueue_;
    std::vector<Ref<Component>> spareComponentQueue_;
    std::vector<GameObject*> markScratch_, orderScratch_, stackScratch_;
    int constructionDepth_ = 0;
    di::Container* constructionContainer_ = nullptr;
    std::vector<Ref<Component>> pendingActivation_;

    struct Hook { int id; int order; std::function<void()> fn; };
    struct PendingHook { Phase phase; Hook hook; };
    void InsertHook(Phase phase, Hook h);
    std::vector<Hook> hooks_[6];
    std::vector<PendingHook> pendingHooks_; // added during a pass
    int hookPass_ = 0;                      // hook passes in progress
    bool hooksDirty_ = false;               // removed during a pass, erased after
    int nextHookId_ = 1;

    struct BuildEntry { std::string name; SceneBuilder builder; };
    std::vector<BuildEntry> build_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    int pendingSyncLoad_ = -1;
    int loadFrames_ = 5;
    struct SceneListener { int id; std::function<void(Scene&)> fn; };
    std::vector<SceneListener> sceneLoaded_;
    std::vector<SceneListener> pendingSceneLoaded_; // added while the callbacks run
    bool inSceneLoaded_ = false;
    void RunSceneLoaded(Scene& scene);

    AsyncScheduler scheduler_{&time_.frameCount};
    static size_t NextServiceId();
    template <class T> static size_t ServiceId() {
        static const size_t id = NextServiceId();
        return id;
    }
    std::vector<std::unique_ptr<RuntimeService>> services_;
    std::vector<size_t> serviceOrder_;
};


// RAII construction scope.
class ConstructionScope {
public:
    explicit ConstructionScope(Runtime& rt, di::Container* c = nullptr) : rt_(rt) {
        rt_.BeginConstruction();
        if (c) rt_.SetConstructionContainer(c);
    }
    ~ConstructionScope() { rt_.EndConstruction(); }
    void SetContainer(di::Container* c) { rt_.SetConstructionContainer(c); }

private:
    Runtime& rt_;
};

} // namespace engine
