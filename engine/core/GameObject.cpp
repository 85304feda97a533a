/*
 * Carries scene objects through activation, parenting and component attachment, and keeps their
 * components' live state in step. SetActive and OnParentChanged both compare the effective state
 * before and after a change and call PropagateActive only when it flipped; that walks the
 * components, then the children, and hands the changes to the runtime. Attach gives a component
 * its owner and runtime bookkeeping before the object's list shows it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), runtime_(&scene.runtime()), name_(std::move(name)), transform_(*this) {}

const std::string& GameObject::SharedTag(std::string_view tag) {
    struct Hash {
        using is_transparent = void;
        // Transparent hashing lets find take the string_view itself, so looking up a known tag
        // builds no std::string.
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Main thread only, like the scene; nodes keep their address as the set grows.
    static std::unordered_set<std::string, Hash, std::equal_to<>> tags;
    auto it = tags.find(tag);
    if (it == tags.end()) it = tags.emplace(tag).first;
    return *it;
}

const std::string* GameObject::Untagged() {
    static const std::string* const untagged = &SharedTag("Untagged");
    return untagged;
}

GameObject::~GameObject() {
    MarkDead();
    for (auto& c : components_) c.reset();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Under an inactive parent both readings are false, so only the flag changes and no component
    // is touched.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    if (was != now) PropagateActive(now);
    if (HierarchyListener* l = transform_.hierarchyListener()) l->OnActiveChanged();
}

void GameObject::PropagateActive(bool nowActive) {
    Runtime& rt = scene_->runtime();
    // Indexed because Awake may add components and move the vector's storage, which would break
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_ || c->deferred_) continue;
        if (nowActive) {
            if (!c->awakened_) {
                // Set before the call, so a nested pass through here can't run Awake twice.
                c->awakened_ = true;
                c->Awake();
            }
            // Awake may have switched the object or an ancestor off, so the state is read again.
            if (c->enabled_ && !c->live_ && activeInHierarchy()) rt.EnableComponent(c);
        } else if (c->live_) {
            rt.DisableComponent(c);
        }
    }
    for (size_t i = 0; i < transform_.children().size(); ++i) {
        GameObject& child = transform_.children()[i]->gameObject();
        // A child switched off by its own flag stays inactive either way, so its whole subtree is
        // skipped.
        if (child.activeSelf_) child.PropagateActive(nowActive);
    }
}

void GameObject::OnParentChanged(bool wasActive) {
    Scene* newScene = transform_.parent() ? transform_.parent()->gameObject().scene_ : scene_;
    auto& oldRoots = scene_->roots_;
    oldRoots.erase(std::remove(oldRoots.begin(), oldRoots.end(), this), oldRoots.end());
    if (newScene != scene_) {
        // Moving under an object of another scene moves the whole subtree there.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = newScene;
            for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
        }
    }
    if (!transform_.parent()) scene_->roots_.push_back(this);
    bool now = activeInHierarchy();
    if (now != wasActive) PropagateActive(now);
}

int GameObject::RootIndex() const {
    auto& r = scene_->roots_;
    return int(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootIndex(int index) {
    auto& r = scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The index counts the list without this object: with roots A, B, C, moving A to 2 leaves B,
    // C, and the insert gives B, C, A.
    index = std::clamp(index, 0, int(r.size()));
    r.insert(r.begin() + index, this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks, Component::InjectFn inject,
                              std::type_index type) {
    Runtime& rt = scene_->runtime();
    Component* raw = c.get();
    raw->owner_ = this;
    raw->hooks_ = hooks;
    raw->inject_ = inject;
    raw->typeBucket_ = rt.updateLists().BucketFor(type, hooks);
    rt.updateLists().Made(raw);
    // owner_ is set by now, so OnAttach can reach the runtime, yet GetComponent can't find the
    // component until the push below.
    raw->OnAttach();
    components_.push_back(std::move(c));
    // Reads the argument, not hooks_: if OnAttach has just turned the stay call off, the unsigned
    // count went from 0 to 65535 and comes back to 0 here.
    if (hooks & kHookTriggerStay) {
        ++stayHandlers_;
        ++rt.stayStamp_;
    }
    rt.OnComponentAdded(raw);
    return raw;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake only the flag is kept; PropagateActive reads it later.
    if (!owner_ || destroyPending_ || deferred_ || !awakened_) return;
    Runtime& rt = owner_->scene().runtime();
    if (value && owner_->activeInHierarchy() && !live_)
        rt.EnableComponent(this);
    else if (!value && live_)
        rt.DisableComponent(this);
}

void Component::SleepUpdates() {
    if (owner_) owner_->scene().runtime().updateLists().Remove(this);
}

void Component::WakeUpdates() {
    if (owner_ && live_) owner_->scene().runtime().updateLists().Add(this);
}

void Component::SetHandlesTriggerStay(bool on) {
    // Returning on no change keeps stayHandlers_ balanced, one step for each real switch.
    if (on == handlesTriggerStay()) return;
    hooks_ = uint8_t(on ? hooks_ | kHookTriggerStay : hooks_ & ~kHookTriggerStay);
    if (!owner_) return;
    if (on)
        ++owner_->stayHandlers_;
    else
        --owner_->stayHandlers_;
    ++owner_->scene().runtime().stayStamp_;
}

} // namespace engine
