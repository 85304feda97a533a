#pragma once
// A member that reads and is set like the value it holds and tells its owner when
// that value changes, so a system can keep a list of what changed instead of looking
// at every object each step (a collider's trigger flag, a layout group's spacing).
#include <type_traits>

namespace engine {

template <class T, class Owner, void (Owner::*Changed)()>
class WatchedValue {
public:
    explicit WatchedValue(Owner& owner, T value = T()) : owner_(owner), value_(value) {}
    WatchedValue(const WatchedValue&) = delete;
    WatchedValue& operator=(const WatchedValue& other) { return *this = other.value_; }
    WatchedValue& operator=(const T& value) {
        if (!(value == value_)) {
            value_ = value;
            (owner_.*Changed)();
        }
        return *this;
    }
    operator const T&() const { return value_; }
    // A handle held this way still tests like one.
    explicit operator bool() const
        requires std::is_class_v<T> && std::is_constructible_v<bool, const T&>
    {
        return bool(value_);
    }
    const T& get() const { return value_; }

private:
    Owner& owner_;
    T value_;
};

} // namespace engine
