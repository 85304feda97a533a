#pragma once
// Base of everything the scene owns (objects and components). Code that keeps a
// reference across frames keeps a Ref<T>: it answers null once the target is gone,
// which guards every callback, tween and async step against use-after-free.
#include <memory>
#include <string>
#include <utility>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    bool Alive() const { return token_->alive; }

protected:
    // Called by the owner when destruction takes effect, before the destructor runs.
    void MarkDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.TokenPtr()) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? static_cast<const Object*>(target)->Token() : nullptr;
    }
    // Null when the target was destroyed (or never set).
    T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& TokenPtr() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

// A liveness check without the type: tweens and async steps bind to one of these.
class LifeRef {
public:
    LifeRef() = default;
    explicit LifeRef(const Object* o) : token_(o ? o->Token() : nullptr), bound_(o != nullptr) {}
    explicit LifeRef(std::shared_ptr<LifeToken> t) : token_(std::move(t)), bound_(token_ != nullptr) {}
    // An unbound ref never dies; a bound one dies with its target.
    bool Alive() const { return !bound_ || (token_ && token_->alive); }
    bool Bound() const { return bound_; }

private:
    std::shared_ptr<LifeToken> token_;
    bool bound_ = false;
};

} // namespace engine
