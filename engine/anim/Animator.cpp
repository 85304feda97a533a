/*
 * Runs a controller's state machine for one object. On each layer, Tick moves a clock measured in
 * state lengths from prev to next, lets FireEvents call the listeners for events inside that step,
 * then lets TakeTransitions make at most one move. Play, transitions and Rebind all set a state
 * through Enter, which bumps the layer's serial, while Rebind bumps a serial of its own; event
 * handlers may call any of these, and the serials are how the running step notices. The lists
 * values_ and layers_ are indexed like the controller's parameters and layers, so changing the
 * controller requires a Rebind.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// 32-bit FNV-1a over the joined path, fed in pieces so no string is built: layer "Base" and state
// "Run" hash as "Base.Run". IsName compares the result with AnimatorHash of a full path, so the
// two functions must agree.
int PathHash(std::string_view layer, std::string_view state) {
    uint32_t h = 2166136261u;
    auto feed = [&h](std::string_view s) {
        for (char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
    };
    feed(layer);
    feed(".");
    feed(state);
    return int(h);
}

// A loop of the state is about to be counted this many times at most per step;
// a far larger delta is a stall, not a reason to spin.
constexpr double kMaxLoopsPerStep = 1000;

} // namespace

// Accepts the bare state name or the whole "layer.state" path.
bool AnimatorStateInfo::IsName(std::string_view n) const {
    return n == name || AnimatorHash(n) == fullPathHash;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    Rebind();
}

void Animator::OnAttach() { system_ = &runtime().Service<AnimatorSystem>(); }

// Also covers an object destroyed while still enabled, which the system would otherwise keep by
// pointer.
Animator::~Animator() {
    if (system_) system_->Unregister(this);
}

void Animator::OnEnable() {
    if (system_) system_->Register(this);
}

// Unless the state is kept, parameters, layer weights and states all return to their defaults
// here, so the next enable starts over.
void Animator::OnDisable() {
    if (system_) system_->Unregister(this);
    if (!keepStateOnDisable) Rebind();
}

// Warnings are remembered by hash, and a hash missing from the old controller may exist in the new
// one, so the list starts empty again.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    warned_.clear();
    Rebind();
}

// The serial goes up before anything is cleared, and even without a controller, so an event
// dispatch in progress can tell that its layer data is gone.
void Animator::Rebind() {
    ++rebindSerial_;
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    int li = 0;
    for (const AnimatorLayer& l : controller_->layers()) {
        LayerState s;
        s.weight = l.defaultWeight;
        // Must be in the list before Enter, which looks the layer up by index.
        layers_.push_back(s);
        const int idx = l.states.empty() ? -1 : l.StateIndex(AnimatorHash(l.defaultState));
        // An unknown default state falls back to the first one; a layer without states gets -1,
        // which Tick skips.
        Enter(li, idx < 0 && !l.states.empty() ? 0 : idx, 0);
        ++li;
    }
}

// One warning per id, whatever the text: after "no such parameter", a different message for the
// same id stays silent.
void Animator::WarnOnce(int id, const char* what) const {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::Warning("Animator on '", gameObject().name(), "': ", what);
}

// Gives an index good for both the controller's parameters and values_, or -1 after a warning. On
// -1 the setters do nothing and the getters return zero or false.
int Animator::Param(int id, AnimatorParameterType type, const char* what) const {
    const int i = controller_ ? controller_->ParameterIndex(id) : -1;
    if (i < 0) {
        WarnOnce(id, "no such parameter");
        return -1;
    }
    const AnimatorParameterType t = controller_->parameters()[size_t(i)].type;
    if (t != type) {
        WarnOnce(id, what);
        return -1;
    }
    return i;
}

void Animator::SetFloat(int id, float value) {
    if (int i = Param(id, AnimatorParameterType::Float, "parameter is not a float"); i >= 0) values_[size_t(i)].f = value;
}
float Animator::GetFloat(int id) const {
    const int i = Param(id, AnimatorParameterType::Float, "parameter is not a float");
    return i >= 0 ? values_[size_t(i)].f : 0.f;
}
void Animator::SetInteger(int id, int value) {
    if (int i = Param(id, AnimatorParameterType::Int, "parameter is not an int"); i >= 0) values_[size_t(i)].i = value;
}
int Animator::GetInteger(int id) const {
    const int i = Param(id, AnimatorParameterType::Int, "parameter is not an int");
    return i >= 0 ? values_[size_t(i)].i : 0;
}
void Animator::SetBool(int id, bool value) {
    if (int i = Param(id, AnimatorParameterType::Bool, "parameter is not a bool"); i >= 0) values_[size_t(i)].b = value;
}
bool Animator::GetBool(int id) const {
    const int i = Param(id, AnimatorParameterType::Bool, "parameter is not a bool");
    return i >= 0 && values_[size_t(i)].b;
}
// Stays set until a transition uses it, ResetTrigger clears it or a Rebind restores the default.
// Setting it twice before then counts once.
void Animator::SetTrigger(int id) {
    if (int i = Param(id, AnimatorParameterType::Trigger, "parameter is not a trigger"); i >= 0) values_[size_t(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    if (int i = Param(id, AnimatorParameterType::Trigger, "parameter is not a trigger"); i >= 0) values_[size_t(i)].b = false;
}
bool Animator::IsTriggerSet(int id) const {
    const int i = Param(id, AnimatorParameterType::Trigger, "parameter is not a trigger");
    return i >= 0 && values_[size_t(i)].b;
}

int Animator::parameterCount() const { return controller_ ? int(controller_->parameters().size()) : 0; }

// Needs a controller. A negative index becomes a huge size_t, so at() rejects it like one past the
// end.
const AnimatorParameter& Animator::GetParameter(int index) const {
    return controller_->parameters().at(size_t(index));
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    const auto& ls = controller_->layers();
    for (size_t i = 0; i < ls.size(); ++i)
        if (ls[i].name == name) return int(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.f;
    return layers_[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning("Animator on '", gameObject().name(), "': no layer ", layer);
        return;
    }
    if (layer == 0) return; // the base layer always counts fully
    // NaN would pass through clamp unchanged, so every non-finite weight becomes 0, infinity
    // included; 1.5 becomes 1.
    layers_[size_t(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
}

// An unknown layer, or one without a state, gives the default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0) return info;
    const LayerState& ls = layers_[size_t(layer)];
    const AnimatorLayer& l = controller_->layers()[size_t(layer)];
    const AnimatorState& s = l.states[size_t(ls.state)];
    info.name = s.name;
    info.shortNameHash = s.nameHash;
    info.fullPathHash = PathHash(l.name, s.name);
    // The whole part counts finished loops: 2.25 is a quarter into the third. It is not wrapped,
    // and grows past 1 without looping too.
    info.normalizedTime = float(ls.time);
    info.length = s.length;
    info.speed = s.speed;
    if (s.speedParameterHash) {
        const int i = controller_->ParameterIndex(s.speedParameterHash);
        info.speedMultiplier = i >= 0 ? values_[size_t(i)].f : 1.f;
    }
    info.loop = s.loop;
    return info;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return controller_->layers()[size_t(layer)].StateIndex(stateHash) >= 0;
}

// A negative layer means the first layer that has the state. A layer past the end finds nothing
// and ends in the warning.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) return;
    int state = -1;
    if (layer < 0) {
        for (int i = 0; i < layerCount() && state < 0; ++i)
            if ((state = controller_->layers()[size_t(i)].StateIndex(stateHash)) >= 0) layer = i;
    } else if (layer < layerCount()) {
        state = controller_->layers()[size_t(layer)].StateIndex(stateHash);
    }
    if (state < 0) {
        WarnOnce(stateHash, "Play: no such state");
        return;
    }
    LayerState& ls = layers_[size_t(layer)];
    // Negative infinity means no particular time: a state already playing carries on undisturbed,
    // another starts at 0. Any other value restarts even the current state.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (ls.state == state) return;
        normalizedTime = 0;
    }
    // With 0.0 as the first argument, max also turns NaN into 0.
    Enter(layer, state, std::max(0.0, double(normalizedTime)));
}

// The fresh flag makes the next Tick include events lying exactly on the start time. The serial
// rises even when the same state is entered again, so FireEvents sees a restart as a change.
void Animator::Enter(int layer, int state, double normalizedTime) {
    LayerState& ls = layers_[size_t(layer)];
    ls.state = state;
    ls.time = normalizedTime;
    ls.fresh = true;
    ++ls.serial;
}

int Animator::AddEventListener(std::string_view functionName, EventHandler handler) {
    const int id = nextListenerId_++;
    listeners_.push_back(Listener{id, AnimatorHash(functionName), std::move(handler), false});
    return id;
}

void Animator::RemoveEventListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].id != id) continue;
        if (dispatchDepth_ > 0) {
            // The handler may be the one running: drop it once the dispatch is over.
            listeners_[i].removed = true;
            listenersDirty_ = true;
        } else {
            listeners_.erase(listeners_.begin() + std::ptrdiff_t(i));
        }
        return;
    }
}

// Handlers can cause further dispatches, hence a depth rather than a flag.
void Animator::Dispatch(const AnimationEvent& e) {
    ++dispatchDepth_;
    // Listeners live in a deque, so one added by a handler moves nothing; it hears
    // the next event, not this one.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
        Listener& l = listeners_[i];
        if (l.nameHash == e.nameHash && !l.removed && l.fn) l.fn(e);
    }
    // Only the outermost dispatch erases, since outer loops still hold indexes and references into
    // the list.
    if (--dispatchDepth_ == 0 && listenersDirty_) {
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
        listenersDirty_ = false;
    }
}

// Fires events in (prev, next], with prev itself included when the state is fresh. For a looping
// event at 0.25 and a step from 0.9 to 1.3, loop 0 gives 0.25, already past, and loop 1 gives
// 1.25, which fires. Returns false once a handler has re-entered this layer or rebound the
// animator; the caller must then drop the step.
bool Animator::FireEvents(int layer, const AnimatorState& s, double prev, double next, bool fresh) {
    if (s.events.empty() || next < prev) return true;
    // A silent layer above the base fires nothing, yet true lets its transitions go on.
    if (layer > 0 && layers_[size_t(layer)].weight <= 0.f) return true;
    const unsigned rebind = rebindSerial_;
    const unsigned serial = layers_[size_t(layer)].serial;
    const double firstLoop = s.loop ? std::floor(prev) : 0.0;
    // Events beyond the cap are lost, not postponed, because Tick has already stored the new time.
    const double lastLoop = s.loop ? std::min(std::floor(next), firstLoop + kMaxLoopsPerStep) : 0.0;
    for (double k = firstLoop; k <= lastLoop; k += 1.0) {
        for (const AnimationEvent& e : s.events) {
            const double t = k + e.time;
            // Leaving early relies on the events being sorted by time.
            if (t > next) break;
            if (t < prev || (t == prev && !fresh)) continue;
            Dispatch(e); // the controller is held by Tick, so `e` outlives a handler's SetController

            // The rebind check comes first: after a Rebind, layers_ may be shorter and this index
            // invalid.
            if (rebindSerial_ != rebind || layers_[size_t(layer)].serial != serial) return false;
        }
    }
    return true;
}

// All conditions must hold, so an empty list does. A parameter the controller lacks makes it fail.
bool Animator::Holds(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->ParameterIndex(c.parameterHash);
        if (i < 0) return false;
        const AnimatorParameterType type = controller_->parameters()[size_t(i)].type;
        const Value& v = values_[size_t(i)];
        const float number = type == AnimatorParameterType::Float ? v.f : float(v.i);
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If: ok = v.b; break;
        case ConditionMode::IfNot: ok = !v.b; break;
        case ConditionMode::Greater: ok = number > c.threshold; break;
        case ConditionMode::Less: ok = number < c.threshold; break;
        // The threshold is cut to an integer, so 2.9 compares as 2.
        case ConditionMode::Equals: ok = v.i == int(c.threshold); break;
        case ConditionMode::NotEqual: ok = v.i != int(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Without looping, the exit stays reached once passed, so a condition met later can still fire. In
// a loop, an exit at 1 or more is crossed only once, and conditions must hold in that very step.
bool Animator::ExitReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double next,
                           bool fresh) const {
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    if (!s.loop) return next >= e;
    if (e >= 1.0) return (prev < e || (fresh && prev == e)) && next >= e;
    // Below 1 the exit comes round on every loop.
    const double a = prev - e, b = next - e;
    if (fresh && a == std::floor(a)) return true;
    // A crossing shows as a new whole number. With exit 0.75, a step from 1.7 to 1.8 goes from
    // 0.95 to 1.05 and counts; from 1.8 to 1.9 it does not.
    return std::floor(b) > std::floor(a);
}

// Transitions from any state are tried in the first pass, so they win over those of the current
// state; within a pass, list order decides.
void Animator::TakeTransitions(int layer, double prev, double next, bool fresh) {
    const AnimatorLayer& l = controller_->layers()[size_t(layer)];
    LayerState& ls = layers_[size_t(layer)];
    const AnimatorState& current = l.states[size_t(ls.state)];
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : l.transitions) {
            const bool fromAny = t.from.empty();
            if (pass == 0 ? !fromAny : (fromAny || t.fromHash != current.nameHash)) continue;
            // With neither a condition nor an exit time there is nothing to wait for.
            if (t.conditions.empty() && !t.hasExitTime) continue;
            if (fromAny && !t.canTransitionToSelf && t.toHash == current.nameHash) continue;
            if (!Holds(t) || !ExitReached(t, current, prev, next, fresh)) continue;
            const int target = l.StateIndex(t.toHash);
            if (target < 0) {
                WarnOnce(t.toHash, "transition to a missing state");
                continue;
            }
            // Triggers are cleared only now that the target is known to exist. Holds has already
            // found each parameter, so the index needs no check.
            for (const AnimatorCondition& c : t.conditions) {
                const int i = controller_->ParameterIndex(c.parameterHash);
                if (controller_->parameters()[size_t(i)].type == AnimatorParameterType::Trigger)
                    values_[size_t(i)].b = false; // a trigger is used up by the transition it fires
            }
            // The part of the step beyond the exit is not carried over: the new state starts at
            // its offset, or at 0 if that is negative.
            Enter(layer, target, std::max(0.f, t.offset));
            return;
        }
    }
}

void Animator::Tick(float deltaTime) {
    if (!controller_) return;
    const std::shared_ptr<const AnimatorController> hold = controller_;
    const unsigned rebind = rebindSerial_;
    // Layers run in order and share values_, so a trigger used on layer 0 is already off for layer
    // 1.
    for (int li = 0; li < layerCount(); ++li) {
        LayerState& ls = layers_[size_t(li)];
        if (ls.state < 0) continue;
        const AnimatorState& s = controller_->layers()[size_t(li)].states[size_t(ls.state)];
        float mult = speed_ * s.speed;
        if (s.speedParameterHash) {
            const int i = controller_->ParameterIndex(s.speedParameterHash);
            if (i >= 0) mult *= values_[size_t(i)].f;
        }
        // Keeps a zero-length state from dividing by zero; it just races through its time.
        const double len = std::max(double(s.length), 1e-6);
        const double prev = ls.time;
        // For a 2 second state at speed 1.5, a 0.1 second step adds 0.075. A negative speed runs
        // the clock backwards, and FireEvents then fires nothing.
        const double next = prev + double(deltaTime) * mult / len;
        const bool fresh = ls.fresh;
        // Stored before any handler runs, so a Play inside one is not overwritten and a handler
        // asking for the state info sees the new time.
        ls.time = next;
        ls.fresh = false;
        if (!FireEvents(li, s, prev, next, fresh)) {
            // The layers were rebuilt, so ls dangles and the whole Tick ends, leaving the new
            // states at their start.
            if (rebindSerial_ != rebind) return;
            continue; // a handler moved this layer to another state: that decides
        }
        // Comes after the events, so parameters set by a handler count in the same step.
        TakeTransitions(li, prev, next, fresh);
    }
}

} // namespace engine
