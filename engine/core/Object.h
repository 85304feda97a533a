#pragma once
// Base of everything the scene owns (objects and components). Code that keeps a
// reference across frames keeps a Ref<T>: it answers null once the target is gone,
// which guards every callback, tween and async step against use-after-free. An
// object's liveness is its slot in the runtime's ObjectTable, so making one
// allocates nothing for its handles and a Ref is a pointer, a slot and a stamp.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/ObjectTable.h"

namespace engine {

// Liveness for what is not a scene object (services that run delayed work): shared
// by the owner and its pending callbacks, cleared when the owner goes.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() {
        if (ObjectTable* t = ObjectTable::Live()) handle_ = t->Add(this);
    }
    virtual ~Object() { Release(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return handle_; }
    bool Alive() const { return ObjectTable::IsAlive(handle_); }

protected:
    // Called by the owner when destruction takes effect, before the destructor runs.
    void MarkDead() { Release(); }

private:
    void Release() {
        if (handle_.stamp == 0) return;
        if (ObjectTable* t = ObjectTable::Live()) t->Remove(handle_);
        handle_.stamp = 0;
    }
    ObjectHandle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), handle_(other.Handle()) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        handle_ = target ? static_cast<const Object*>(target)->Handle() : ObjectHandle{};
    }
    // Null when the target was destroyed (or never set).
    T* Get() const { return ObjectTable::IsAlive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    T* Raw() const { return ptr_; }
    ObjectHandle Handle() const { return handle_; }

private:
    T* ptr_ = nullptr;
    ObjectHandle handle_;
};

// A liveness check without the type: tweens and async steps bind to one of these.
class LifeRef {
public:
    LifeRef() = default;
    explicit LifeRef(const Object* o) : handle_(o ? o->Handle() : ObjectHandle{}), bound_(o != nullptr) {}
    explicit LifeRef(std::shared_ptr<LifeToken> t) : token_(std::move(t)), bound_(token_ != nullptr) {}
    // An unbound ref never dies; a bound one dies with its target.
    bool Alive() const { return !bound_ || (token_ ? token_->alive : ObjectTable::IsAlive(handle_)); }
    bool Bound() const { return bound_; }

private:
    ObjectHandle handle_;
    std::shared_ptr<LifeToken> token_;
    bool bound_ = false;
};

} // namespace engine
