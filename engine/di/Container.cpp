/*
 * Builds each binding's single instance on demand and takes the instances through start-up and
 * teardown. A lookup goes from FindLocal to Get, whose create call resolves the dependencies and
 * so re-enters Get for them. Lifecycle steps follow binding order, while destruction follows
 * created_, the order in which creations finished.
 */
#include "engine/di/Container.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine::di {

namespace {
// Marks a binding as being built so a cycle is reported instead of recursing.
struct CreatingFlag {
    bool& flag;
    explicit CreatingFlag(bool& f) : flag(f) { flag = true; }
    ~CreatingFlag() { flag = false; }
};
} // namespace

Container::BindingRef& Container::BindingRef::NonLazy() {
    container_->bindings_[index_].eager = true;
    return *this;
}

Container::~Container() {
    // Dispose runs while every instance still exists, so a service can still reach its
    // dependencies there.
    Dispose();
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        Binding& b = bindings_[*it];
        if (b.destroy && b.instance) b.destroy(b.instance);
        b.instance = nullptr;
    }
}

size_t Container::NewBinding(std::string_view name) {
    bindings_.emplace_back();
    bindings_.back().name = name;
    return bindings_.size() - 1;
}

void Container::AddContract(uint32_t id, Contract contract) {
    // With two slots, id 5 grows the table to six; the empty ones between read as unbound.
    if (id >= contracts_.size()) contracts_.resize(id + 1);
    contracts_[id].push_back(contract);
}

void* Container::FindLocal(uint32_t id, std::string_view name) {
    // Null lets TryResolve go on to the parent; a duplicate throws instead, so the parent is not
    // searched.
    if (id >= contracts_.size() || contracts_[id].empty()) return nullptr;
    const auto& found = contracts_[id];
    if (found.size() > 1) {
        const std::string message = Log::Cat("di: ", name, " is bound ", found.size(), " times; cannot pick one");
        Log::Error(message);
        throw ResolveError(message);
    }
    return found.front().cast(Get(found.front().binding));
}

void* Container::Get(size_t index) {
    // This reference stays valid if create adds bindings, because a deque's emplace_back moves no
    // elements.
    Binding& b = bindings_[index];
    if (b.instance) return b.instance;
    if (b.creating) {
        const std::string message = Log::Cat("di: dependency cycle while creating ", b.name);
        Log::Error(message);
        throw ResolveError(message);
    }
    void* made = nullptr;
    {
        // The flag is cleared on a throw too, so a later Get tries again rather than reporting a
        // cycle.
        CreatingFlag guard(b.creating);
        try {
            made = b.create(*this);
        } catch (const std::exception& e) {
            Log::Error("di: creating ", b.name, " failed: ", e.what());
            throw;
        }
    }
    b.instance = made;
    // Recorded after create returns: if A's constructor needs B, the order is B, A, and A is
    // destroyed first.
    created_.push_back(index);
    return made;
}

void Container::Missing(std::string_view name) const {
    const std::string message = Log::Cat("di: no binding for ", name);
    Log::Error(message);
    throw ResolveError(message);
}

void Container::CreateEager() {
    if (eagerDone_) return;
    eagerDone_ = true;
    // The size is read again each round, so eager bindings added during creation are included.
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].eager) Get(i);
}

void Container::InjectQueued() {
    // Construct may queue more; those run in this pass too. Each entry is taken
    // off the queue before its injection, so a failure does not repeat it.
    size_t done = 0;
    struct Drop {
        std::vector<Queued>& queue;
        size_t& done;
        // If the third of five injections throws, done is 3 and the last two stay queued.
        ~Drop() { queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done)); }
    } drop{queued_, done};
    while (done < queued_.size()) {
        // Copied because inject may queue more and reallocate the vector.
        const Queued q = queued_[done++];
        q.inject(q.object, *this);
    }
}

void Container::Initialize() {
    if (initializeDone_) return;
    initializeDone_ = true;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        if (!bindings_[i].initialize || bindings_[i].initialized) continue;
        void* p = Get(i);
        Binding& b = bindings_[i];
        b.initialized = true;
        try {
            b.initialize(p);
        } catch (const std::exception& e) {
            Log::Error("di: Initialize of ", b.name, " failed: ", e.what());
            throw;
        }
    }
}

void Container::Dispose() {
    if (disposeDone_) return;
    disposeDone_ = true;
    // Testing before the decrement visits 2, 1, 0 for three bindings and ends without using a
    // wrapped index.
    for (size_t i = bindings_.size(); i-- > 0;) {
        Binding& b = bindings_[i];
        if (!b.dispose || !b.instance) continue;
        // One failing service must not keep the rest subscribed.
        try {
            b.dispose(b.instance);
        } catch (const std::exception& e) {
            Log::Error("di: Dispose of ", b.name, " failed: ", e.what());
        }
    }
}

} // namespace engine::di
