/*
 * Runs the game frame by frame and controls the lifetime of scenes, objects and components. Step
 * sets the clocks, then goes through input, pending starts, fixed steps, updates, scheduled work
 * and late updates, and after those destroys what was queued and switches scenes. A new component
 * is injected, awakened and enabled, which puts it in the update lists and the start queue;
 * updates reach it once it has started. Callbacks may call back into the runtime, so lists being
 * walked are swapped out, given empty entries or read by index, and tidied afterwards.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The runtime used by calls that have no object to ask. It is cleared last in the destructor, so
// services can still reach it while they are destroyed.
Runtime* g_ambient = nullptr;

// __cxa_demangle returns a malloc'ed buffer, hence the free, which also accepts null. If
// demangling fails the raw name is used.
std::string TypeName(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}
} // namespace

// ---- Time -----------------------------------------------------------------
float Time::deltaTime() { return Runtime::Ambient()->time().deltaTime; }
float Time::unscaledDeltaTime() { return Runtime::Ambient()->time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Runtime::Ambient()->time().fixedDeltaTime; }
float Time::timeScale() { return Runtime::Ambient()->time().timeScale; }
void Time::SetTimeScale(float s) { Runtime::Ambient()->time().SetTimeScale(s); }
float Time::time() { return float(Runtime::Ambient()->time().time); }
float Time::unscaledTime() { return float(Runtime::Ambient()->time().unscaledTime); }
float Time::realtimeSinceStartup() { return float(Runtime::Ambient()->time().realtimeSinceStartup); }
int Time::frameCount() { return Runtime::Ambient()->time().frameCount; }

// ---- Conveniences -----------------------------------------------------------
GameObject* CreateObject(std::string name, Transform* parent) {
    Runtime& rt = parent ? parent->gameObject().runtime() : *Runtime::Ambient();
    return rt.CreateObject(std::move(name), parent);
}
void Destroy(GameObject* go) {
    if (go) go->runtime().Destroy(go);
}
void Destroy(Component* c) {
    if (c) c->runtime().Destroy(c);
}
GameObject* Instantiate(const Prefab& p, Transform* parent) {
    Runtime& rt = parent ? parent->gameObject().runtime() : *Runtime::Ambient();
    return rt.Instantiate(p, parent);
}

// ---- Update lists -----------------------------------------------------------
int UpdateLists::BucketFor(std::type_index type, uint8_t hooks) {
    // The index passed in is the one the new bucket is about to get, so the map and buckets_
    // agree.
    auto [it, inserted] = index_.try_emplace(type, int(buckets_.size()));
    if (inserted) {
        Bucket& b = buckets_.emplace_back();
        auto p = priorities_.find(type);
        if (p != priorities_.end())
            b.priority = p->second;
        else if ((hooks & (kHookUpdate | kHookLate | kHookFixed)) && !priorities_.empty())
            Log::Info("update order: ", TypeName(type), " has no place in the table and runs last");
        order_.push_back(it->second);
        orderDirty_ = true;
    }
    return it->second;
}

void UpdateLists::SetOrder(std::type_index type, int priority) {
    priorities_[type] = priority;
    if (auto it = index_.find(type); it != index_.end()) buckets_[size_t(it->second)].priority = priority;
    orderDirty_ = true;
}

void UpdateLists::SortOrder() {
    // Lower priorities run first, and ties follow the order in which types were first seen.
    // Priorities 5, 0, 5 in buckets 0, 1, 2 give the order 1, 0, 2.
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
        const int pa = buckets_[size_t(a)].priority, pb = buckets_[size_t(b)].priority;
        return pa != pb ? pa < pb : a < b;
    });
    orderDirty_ = false;
}

// Grows the lists when components are made, so that enabling them later seldom allocates. The
// first one needs room 2 and reserves 4, the second needs 4 and fits, the third needs 6 and
// reserves 12.
void UpdateLists::Made(Component* c) {
    if (c->typeBucket_ < 0 || !(c->hooks_ & (kHookUpdate | kHookLate | kHookFixed))) return;
    Bucket& b = buckets_[size_t(c->typeBucket_)];
    const size_t room = 2 * ++b.made;
    for (int k = 0; k < 3; ++k)
        if ((c->hooks_ & (1 << k)) && b.list[k].capacity() < room) b.list[k].reserve(2 * room);
}

void UpdateLists::Unmade(Component* c) {
    if (c->typeBucket_ < 0 || !(c->hooks_ & (kHookUpdate | kHookLate | kHookFixed))) return;
    Bucket& b = buckets_[size_t(c->typeBucket_)];
    if (b.made > 0) --b.made;
}

void UpdateLists::Add(Component* c) {
    Bucket& b = buckets_[size_t(c->typeBucket_)];
    for (int k = 0; k < 3; ++k) {
        if (!(c->hooks_ & (1 << k)) || c->slot_[k] >= 0) continue;
        c->slot_[k] = int(b.list[k].size());
        b.list[k].push_back(c);
    }
}

// Leaves a null instead of closing the gap, because Run may be walking this list by index. Compact
// closes it later.
void UpdateLists::Remove(Component* c) {
    if (c->typeBucket_ < 0) return;
    Bucket& b = buckets_[size_t(c->typeBucket_)];
    for (int k = 0; k < 3; ++k) {
        if (c->slot_[k] < 0) continue;
        b.list[k][size_t(c->slot_[k])] = nullptr;
        c->slot_[k] = -1;
        ++b.holes[k];
        dirty_ = true;
    }
}

// Hook 0 is Update, 1 is LateUpdate and 2 is FixedUpdate; the same number picks the list within a
// bucket.
void UpdateLists::Run(int hook) {
    if (orderDirty_) SortOrder();
    // Types first added during the pass join the order at the next pass.
    const size_t types = order_.size();
    for (size_t k = 0; k < types; ++k) {
        const size_t bi = size_t(order_[k]);
        auto& list = buckets_[bi].list[hook];
        size_t n = list.size(); // what is added during the pass waits for the next frame
        for (size_t i = 0; i < n; ++i) {
            // Looked up afresh each time, since an update may add a component of a new type and so
            // move buckets_, or grow this very list.
            Component* c = buckets_[bi].list[hook][i];
            if (!c || !c->started_ || c->destroyPending_ || c->owner_->destroyPending()) continue;
            if (hook == 0)
                c->Update();
            else if (hook == 1)
                c->LateUpdate();
            else
                c->FixedUpdate();
        }
    }
}

// Slides the remaining components over the nulls and rewrites their slots: A, null, C becomes A,
// C, and C's slot goes from 2 to 1. It would shift entries under a running pass, so Step calls it
// after the last one.
void UpdateLists::Compact() {
    if (!dirty_) return;
    for (auto& b : buckets_)
        for (int k = 0; k < 3; ++k) {
            if (!b.holes[k]) continue;
            auto& l = b.list[k];
            size_t w = 0;
            for (size_t r = 0; r < l.size(); ++r)
                if (l[r]) {
                    l[r]->slot_[k] = int(w);
                    l[w++] = l[r];
                }
            l.resize(w);
            b.holes[k] = 0;
        }
    dirty_ = false;
}

size_t UpdateLists::Count(int hook) const {
    size_t n = 0;
    for (auto& b : buckets_) n += b.list[hook].size() - size_t(b.holes[hook]);
    return n;
}

// ---- Runtime ----------------------------------------------------------------
Runtime::Runtime() {
    assert(!g_ambient && "one Runtime at a time");
    g_ambient = this;
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    active_ = std::make_unique<Scene>(*this, "Untitled", -1);
    // Room for a busy frame's first-time starts (pooled copies switched on in play).
    pendingStart_.reserve(512);
    pendingStartSwap_.reserve(512);
}

Runtime::~Runtime() {
    Shutdown();
    // Services go in the reverse of their listed order, so a later one can still use an earlier
    // one while it is destroyed.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
    g_ambient = nullptr;
}

void Runtime::Shutdown() {
    scheduler_.Clear();
    loads_.clear();
    if (active_ && active_->composer_) active_->composer_->Dispose();
    // Tear down every object while the runtime is still current and the scene's
    // services still exist; the composer (and its services) go last.
    std::vector<GameObject*> roots;
    for (Scene* s : {active_.get(), persistent_.get()})
        if (s) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
    for (GameObject* r : roots) DestroyImmediate(r);
    if (active_) active_->composer_.reset();
    // OnDisable and OnDestroy calls during the teardown may have scheduled new work.
    scheduler_.Clear();
}

size_t Runtime::NextServiceId() {
    static size_t next = 0;
    return next++;
}

Runtime* Runtime::Ambient() { return g_ambient; }

int Runtime::AddHook(Phase phase, std::function<void()> fn, int order) {
    int id = nextHookId_++;
    Hook h{id, order, std::move(fn)};
    // Inserting now could move the list under the hook that is running.
    if (hookPass_ > 0)
        pendingHooks_.push_back({phase, std::move(h)});
    else
        InsertHook(phase, std::move(h));
    return id;
}

void Runtime::InsertHook(Phase phase, Hook h) {
    auto& v = hooks_[int(phase)];
    // upper_bound places a hook after those of equal order, so ties run as they were added: a new
    // 0 among 0, 0, 5 lands third.
    auto pos = std::upper_bound(v.begin(), v.end(), h.order, [](int o, const Hook& x) { return o < x.order; });
    v.insert(pos, std::move(h));
}

void Runtime::RemoveHook(int id) {
    if (id <= 0) return;
    std::erase_if(pendingHooks_, [id](const PendingHook& p) { return p.hook.id == id; });
    for (auto& v : hooks_)
        for (Hook& h : v)
            if (h.id == id) {
                if (hookPass_ > 0) {
                    h.id = 0; // skipped from now on, erased after the pass
                    hooksDirty_ = true;
                } else {
                    std::erase_if(v, [id](const Hook& x) { return x.id == id; });
                }
                // The erase above invalidates the loop's iterators, so the search has to end here.
                return;
            }
}

void Runtime::RunHooks(Phase phase) {
    auto& v = hooks_[int(phase)];
    ++hookPass_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].id != 0) v[i].fn();
    // Hooks may run other hooks. Only the outermost pass erases and inserts, since an inner one
    // would move lists that are still being walked.
    if (--hookPass_ > 0) return;
    if (hooksDirty_) {
        for (auto& list : hooks_) std::erase_if(list, [](const Hook& h) { return h.id == 0; });
        hooksDirty_ = false;
    }
    for (auto& p : pendingHooks_) InsertHook(p.phase, std::move(p.hook));
    pendingHooks_.clear();
}

// Advances one frame; a negative dt counts as 0. Only deltaTime is capped and scaled: with a
// maximum of 0.1 and a timeScale of 2, a dt of 0.5 gives deltaTime 0.2, while unscaledTime grows
// by the full 0.5.
void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    inStep_ = true;
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    float capped = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = capped * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;

    RunHooks(Phase::Input);
    RunPendingStarts();

    fixedAccumulator_ += t.deltaTime;
    int steps = 0;
    // Time left over carries into the next frame: 0.05 with a fixed step of 0.02 runs two steps
    // and leaves 0.01. Fixed code sees the fixed step as deltaTime, and the frame's own value is
    // put back after each step.
    while (fixedAccumulator_ >= t.fixedDeltaTime && t.fixedDeltaTime > 0 && steps < 32) {
        t.inFixedStep = true;
        float saved = t.deltaTime;
        t.deltaTime = t.fixedDeltaTime;
        lists_.Run(2);
        RunHooks(Phase::Fixed);
        t.deltaTime = saved;
        t.inFixedStep = false;
        t.fixedTime += t.fixedDeltaTime;
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++steps;
    }
    // At the cap the backlog is dropped; carried over, it would burden the following frames too.
    if (steps == 32) fixedAccumulator_ = 0;

    // Starts what the fixed steps enabled, so it can get its first Update in this frame.
    RunPendingStarts();
    lists_.Run(0);
    scheduler_.Tick(t.frameCount, t.deltaTime, t.unscaledDeltaTime);
    AdvanceSceneLoads();
    RunHooks(Phase::Update);
    lists_.Run(1);
    RunHooks(Phase::Late);

    FlushDestroyed();
    if (pendingSyncLoad_ >= 0) {
        int idx = pendingSyncLoad_;
        // Cleared first, so a LoadScene made while this scene activates is kept for the end of the
        // next frame. Of several requests in one frame the last wins.
        pendingSyncLoad_ = -1;
        ActivateScene(idx);
    }
    for (size_t i = 0; i < loads_.size();) {
        auto& op = loads_[i];
        if (op->progress >= 0.9f && op->allowSceneActivation) {
            // Keeps the operation alive past the erase, after which op must not be used. i stays
            // put, as the next operation moves into its place.
            auto keep = op;
            loads_.erase(loads_.begin() + long(i));
            ActivateScene(keep->sceneIndex);
            keep->progress = 1;
            keep->isDone = true;
            for (auto& f : keep->completed) f();
        } else {
            ++i;
        }
    }
    lists_.Compact();
    RunHooks(Phase::EndOfFrame);
    inStep_ = false;
    RunHooks(Phase::Render);
}

void Runtime::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Runtime::RunPendingStarts() {
    // Starts may enable further components; those start in this same pass.
    while (!pendingStart_.empty()) {
        // Start may queue more components, so the queue is swapped out before it is walked. The
        // two vectors trade places and keep their capacity.
        pendingStartSwap_.swap(pendingStart_);
        for (auto& ref : pendingStartSwap_) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if Start is then skipped, so a component disabled in the meantime can
            // be queued again when next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroyPending_) continue;
            c->started_ = true;
            c->Start();
        }
        pendingStartSwap_.clear();
    }
}

// ---- Objects ------------------------------------------------------------------
GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    return active_->CreateObject(std::move(name), parent);
}

// Expects go to be the last entry of objects_ already. The index lets DestroyImmediate remove it
// without a search.
void Runtime::RegisterObject(GameObject* go) { go->objectIndex_ = objects_.size() - 1; }

// During construction, activation waits for EndConstruction; otherwise it happens at once, with no
// container to inject from.
void Runtime::OnComponentAdded(Component* c) {
    if (constructionDepth_ > 0) {
        c->deferred_ = true;
        pendingActivation_.emplace_back(c);
        return;
    }
    ActivateComponent(c, nullptr);
}

// Each flag is set before its call out, so a nested call cannot inject or awaken the component
// twice. On an inactive object the sequence stops before Awake.
void Runtime::ActivateComponent(Component* c, di::Container* container) {
    c->deferred_ = false;
    if (container && c->inject_ && !c->injected_) {
        c->injected_ = true;
        c->inject_(*c, *container);
    }
    if (c->destroyPending_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awakened_) {
        c->awakened_ = true;
        c->Awake();
    }
    // Checked again because Awake may have disabled, enabled or destroyed the component, or
    // deactivated its object.
    if (c->enabled_ && !c->live_ && !c->destroyPending_ && c->owner_->activeInHierarchy()) EnableComponent(c);
}

// The component joins the lists before its Start, but Run skips it until started_ is set. Start is
// queued once, while OnEnable is called at each enabling.
void Runtime::EnableComponent(Component* c) {
    c->live_ = true;
    lists_.Add(c);
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
    c->OnEnable();
}

void Runtime::DisableComponent(Component* c) {
    c->live_ = false;
    lists_.Remove(c);
    c->OnDisable();
}

void Runtime::BeginConstruction() { ++constructionDepth_; }

void Runtime::EndConstruction() {
    // Scopes nest and only the outermost wakes the batch, so a prefab built inside another wakes
    // together with it.
    if (--constructionDepth_ > 0) return;
    di::Container* container = constructionContainer_;
    constructionContainer_ = nullptr;
    // Inject everything first, then wake up, so Awake sees injected dependencies
    // of its neighbours too.
    std::vector<Ref<Component>> batch;
    // Swapped out so that components deferred by a construction begun in an Awake go to a fresh
    // list, not the one being walked.
    batch.swap(pendingActivation_);
    if (container)
        for (auto& r : batch)
            if (Component* c = r.Get(); c && c->inject_ && !c->injected_) {
                c->injected_ = true;
                c->inject_(*c, *container);
            }
    for (auto& r : batch)
        if (Component* c = r.Get()) ActivateComponent(c, nullptr);
    // Components whose object was inactive stay un-awakened until activation.
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Transform* parent, di::Container* inject) {
    if (!prefab.build) {
        Log::Error("Instantiate: the template '", prefab.name, "' has no builder");
        return nullptr;
    }
    ConstructionScope scope(*this, inject);
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    return prefab.build(scene, parent);
}

// Marks the whole subtree at once, which ends its updates in this frame, but queues only the root,
// as the rest is destroyed with it. A repeated call is ignored.
void Runtime::Destroy(GameObject* go) {
    if (!go || go->destroyPending_) return;
    std::vector<GameObject*>& stack = markScratch_; // nothing below calls out
    stack.assign(1, go);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
    destroyQueue_.emplace_back(go);
}

void Runtime::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyComponentQueue_.emplace_back(c);
}

void Runtime::FlushDestroyed() {
    // The queues trade places with spare lists that keep their capacity, so a frame
    // that destroys something allocates nothing. OnDestroy may queue more.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(spareComponentQueue_);
        comps.swap(destroyComponentQueue_);
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(c);
        comps.clear();
        spareComponentQueue_.swap(comps);
        std::vector<Ref<GameObject>> objs;
        objs.swap(spareQueue_);
        objs.swap(destroyQueue_);
        for (auto& r : objs)
            if (GameObject* g = r.Get()) DestroyImmediate(g);
        objs.clear();
        spareQueue_.swap(objs);
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* owner = c->owner_;
    if (c->live_) DisableComponent(c);
    if (c->awakened_) c->OnDestroy();
    lists_.Remove(c);
    lists_.Unmade(c);
    auto& v = owner->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) {
        // Adjusted before the erase, which deletes c. The list is searched only after OnDisable
        // and OnDestroy, as they may have changed it.
        if (c->handlesTriggerStay()) --owner->stayHandlers_;
        v.erase(it);
    }
}

// Destroys go and its subtree in passes: list the nodes, disable their components, call OnDestroy,
// unlink, then free. OnDestroy code can therefore still reach other objects of the subtree, since
// the freeing comes last.
void Runtime::DestroyImmediate(GameObject* go) {
    // Post-order: children go first so a transform never outlives its parent's list.
    // The lists are borrowed, as OnDestroy code may end up here again.
    std::vector<GameObject*> order, stack;
    order.swap(orderScratch_);
    stack.swap(stackScratch_);
    stack.assign(1, go);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* g : order) {
        g->destroyPending_ = true;
        for (auto& c : g->components_)
            if (c->live_) DisableComponent(c.get());
    }
    for (GameObject* g : order)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroyPending_ = true;
            if (c->awakened_) {
                c->awakened_ = false;
                c->OnDestroy();
            }
        }
    if (!go->transform_.parent()) {
        auto& r = go->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    // The subtree lets go of itself first, so no node leaves a list that is going
    // too: a level root's thousands of children would each shift the rest down.
    for (GameObject* g : order) {
        auto& children = g->transform_.children_;
        auto kept = std::remove_if(children.begin(), children.end(), [](Transform* c) {
            if (!c->owner_.destroyPending_) return false;
            c->parent_ = nullptr;
            return true;
        });
        children.erase(kept, children.end());
    }
    // Parents were listed before their children, so walking backwards frees the children first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        for (auto& c : g->components_) {
            lists_.Remove(c.get());
            lists_.Unmade(c.get());
        }
        const size_t i = g->objectIndex_;
        if (i >= objects_.size() || objects_[i].get() != g) continue;
        g->objectIndex_ = GameObject::kNoIndex;
        // The last entry fills the gap: removing index 1 of 5 moves entry 4 there and rewrites its
        // index. The object is held until objects_ is consistent again, since its destructor may
        // run more code.
        std::unique_ptr<GameObject> doomed = std::move(objects_[i]);
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->objectIndex_ = i;
        }
        objects_.pop_back();
        doomed.reset();
    }
    order.clear();
    stack.clear();
    orderScratch_.swap(order);
    stackScratch_.swap(stack);
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Scenes list roots only, so a child is detached before it changes scene.
    if (go->transform_.parent()) go->transform_.SetParent(nullptr, true);
    if (go->scene_ == persistent_.get()) return;
    auto& r = go->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Nodes hold their own scene pointers, so the whole subtree has to be switched.
        g->scene_ = persistent_.get();
        for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
    persistent_->roots_.push_back(go);
}

// ---- Scenes -------------------------------------------------------------------
void Runtime::AddSceneToBuild(std::string name, SceneBuilder builder) {
    build_.push_back({std::move(name), std::move(builder)});
}

// The first match wins when names repeat; -1 means there is none.
int Runtime::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name) return int(i);
    return -1;
}

int Runtime::AddSceneLoadedListener(std::function<void(Scene&)> fn) {
    int id = nextHookId_++;
    (inSceneLoaded_ ? pendingSceneLoaded_ : sceneLoaded_).push_back({id, std::move(fn)});
    return id;
}

void Runtime::RemoveSceneLoadedListener(int id) {
    if (id <= 0) return;
    std::erase_if(pendingSceneLoaded_, [id](const SceneListener& l) { return l.id == id; });
    for (SceneListener& l : sceneLoaded_)
        if (l.id == id) l.id = 0; // erased after the callbacks, which may be running
    if (!inSceneLoaded_) std::erase_if(sceneLoaded_, [](const SceneListener& l) { return l.id == 0; });
}

void Runtime::RunSceneLoaded(Scene& scene) {
    // A callback may load another scene; that nested pass sees the same list.
    const bool outer = !inSceneLoaded_;
    inSceneLoaded_ = true;
    for (size_t i = 0; i < sceneLoaded_.size(); ++i)
        if (sceneLoaded_[i].id != 0) sceneLoaded_[i].fn(scene);
    // A nested pass leaves the list alone, as the outer one is still walking it; the outermost
    // erases removed listeners and adds the waiting ones.
    if (!outer) return;
    inSceneLoaded_ = false;
    std::erase_if(sceneLoaded_, [](const SceneListener& l) { return l.id == 0; });
    for (auto& l : pendingSceneLoaded_) sceneLoaded_.push_back(std::move(l));
    pendingSceneLoaded_.clear();
}

void Runtime::LoadScene(int index) {
    if (index < 0 || index >= int(build_.size())) {
        Log::Error("LoadScene: no scene at build index ", index);
        return;
    }
    if (inStep_)
        pendingSyncLoad_ = index; // takes effect at the end of the frame
    else
        ActivateScene(index);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (index < 0 || index >= int(build_.size())) {
        Log::Error("LoadSceneAsync: no scene at build index ", index);
        op->isDone = true;
        return op;
    }
    op->sceneIndex = index;
    loads_.push_back(op);
    return op;
}

void Runtime::AdvanceSceneLoads() {
    // Progress counts frames only: with loadFrames_ at 3 it goes through about 0.3, 0.6 and 0.9,
    // then waits there until Step may activate the scene.
    for (auto& op : loads_) op->progress = std::min(0.9f, op->progress + 0.9f / float(loadFrames_));
}

void Runtime::UnloadActiveScene() {
    if (!active_) return;
    // The composer is disposed but not yet deleted, so it still exists while the objects are
    // destroyed; it goes with active_.
    if (active_->composer_) active_->composer_->Dispose();
    std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* r : roots) DestroyImmediate(r);
    active_.reset();
}

// The old scene is gone before the new one is built, so the two never overlap. The index must
// already be valid, which LoadScene and LoadSceneAsync check.
void Runtime::ActivateScene(int index) {
    UnloadActiveScene();
    active_ = std::make_unique<Scene>(*this, build_[size_t(index)].name, index);
    Scene& scene = *active_;
    {
        // Holds back Awake until the builder has finished and the composer's container is set, so
        // the new components are injected from it when the scope closes.
        ConstructionScope scope(*this);
        build_[size_t(index)].builder(scene);
        if (scene.composer_) {
            scene.composer_->Compose(scene);
            scope.SetContainer(scene.composer_->Container());
        }
    }
    // Comes after the scope has closed, when components on active objects are awake, and before
    // the listeners hear of the scene.
    if (scene.composer_) scene.composer_->Initialize();
    RunSceneLoaded(scene);
}

} // namespace engine
