#pragma once
// A bool member that reads and is set like one and tells its owner when its value
// changes, so a system can keep a list of what the flag picks out instead of
// looking at every object each step (a collider's trigger flag, a body's kinematic
// flag).
namespace engine {

template <class Owner, void (Owner::*Changed)()>
class WatchedBool {
public:
    explicit WatchedBool(Owner& owner, bool on = false) : owner_(owner), on_(on) {}
    WatchedBool(const WatchedBool&) = delete;
    WatchedBool& operator=(const WatchedBool& other) { return *this = bool(other); }
    WatchedBool& operator=(bool on) {
        if (on != on_) {
            on_ = on;
            (owner_.*Changed)();
        }
        return *this;
    }
    operator bool() const { return on_; }

private:
    Owner& owner_;
    bool on_;
};

} // namespace engine
