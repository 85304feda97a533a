/*
 * Builds the description of parameters, layers, states and transitions that animators run on, and
 * looks entries up by hash. The builder calls hash each name as they store it, so later lookups
 * compare integers instead of strings. Names are not checked against each other here, so a
 * transition may be added before the states it joins. Builder calls return a reference to what
 * they made or changed, which lets settings be chained.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

// The hash is kept unsigned because the multiplication is meant to wrap, and signed overflow is
// undefined.
int AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // Plain char may be signed; without the cast, bytes above 127 would be sign-extended and
        // hash differently between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return int(h);
}

AnimatorState& AnimatorState::AddEvent(float normalizedTime, std::string functionName) {
    AnimationEvent e;
    e.time = std::clamp(normalizedTime, 0.f, 1.f);
    e.nameHash = AnimatorHash(functionName);
    e.functionName = std::move(functionName);
    // Ties keep the order they were added in, since upper_bound lands after equal times: adding
    // 0.5 to 0.2, 0.5, 0.8 inserts at index 2.
    auto at = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(at, std::move(e));
    return *this;
}

AnimatorState& AnimatorState::SetSpeedParameter(std::string parameter) {
    // Hash 0 marks no parameter, so an empty name removes an earlier one.
    speedParameterHash = parameter.empty() ? 0 : AnimatorHash(parameter);
    speedParameter = std::move(parameter);
    return *this;
}

AnimatorTransition& AnimatorTransition::Add(ConditionMode mode, std::string parameter, float threshold) {
    AnimatorCondition c;
    c.mode = mode;
    c.parameterHash = AnimatorHash(parameter);
    c.parameter = std::move(parameter);
    c.threshold = threshold;
    conditions.push_back(std::move(c));
    return *this;
}

AnimatorTransition& AnimatorTransition::If(std::string p) { return Add(ConditionMode::If, std::move(p), 0); }
AnimatorTransition& AnimatorTransition::IfNot(std::string p) { return Add(ConditionMode::IfNot, std::move(p), 0); }
AnimatorTransition& AnimatorTransition::Greater(std::string p, float t) {
    return Add(ConditionMode::Greater, std::move(p), t);
}
AnimatorTransition& AnimatorTransition::Less(std::string p, float t) { return Add(ConditionMode::Less, std::move(p), t); }
AnimatorTransition& AnimatorTransition::Equals(std::string p, int v) {
    // A float holds whole numbers exactly up to 16777216 in magnitude.
    return Add(ConditionMode::Equals, std::move(p), float(v));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string p, int v) {
    return Add(ConditionMode::NotEqual, std::move(p), float(v));
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    // There is no upper limit: 2.5 means halfway through the third loop.
    exitTime = std::max(normalizedTime, 0.f);
    return *this;
}

AnimatorState& AnimatorLayer::AddState(std::string stateName, float length, bool loop) {
    AnimatorState s;
    s.nameHash = AnimatorHash(stateName);
    s.name = std::move(stateName);
    s.length = length;
    s.loop = loop;
    // The name must be copied before s is moved away below. A default chosen earlier is left
    // alone.
    if (defaultState.empty()) defaultState = s.name;
    states.push_back(std::move(s));
    return states.back();
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string from, std::string to) {
    AnimatorTransition t;
    // Both spellings end as an empty name with hash 0, so Any cannot name a source state.
    if (from == "Any") from.clear();
    t.fromHash = from.empty() ? 0 : AnimatorHash(from);
    t.toHash = AnimatorHash(to);
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// With duplicate names the first state added wins; -1 means no match.
int AnimatorLayer::StateIndex(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash) return int(i);
    return -1;
}

AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.nameHash = AnimatorHash(name);
    p.name = std::move(name);
    p.type = type;
    parameters_.push_back(std::move(p));
    // This points into a vector, so it holds only until the next parameter is added; the callers
    // use it at once.
    return parameters_.back();
}

AnimatorController& AnimatorController::AddFloat(std::string n, float v) {
    AddParameter(std::move(n), AnimatorParameterType::Float).defaultFloat = v;
    return *this;
}
AnimatorController& AnimatorController::AddInt(std::string n, int v) {
    AddParameter(std::move(n), AnimatorParameterType::Int).defaultInt = v;
    return *this;
}
AnimatorController& AnimatorController::AddBool(std::string n, bool v) {
    AddParameter(std::move(n), AnimatorParameterType::Bool).defaultBool = v;
    return *this;
}
AnimatorController& AnimatorController::AddTrigger(std::string n) {
    AddParameter(std::move(n), AnimatorParameterType::Trigger);
    return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
    AnimatorLayer l;
    l.name = std::move(layerName);
    // The first layer ignores the weight passed in: 0.3 becomes 1 there, but stays 0.3 on a second
    // layer.
    l.defaultWeight = layers_.empty() ? 1.f : defaultWeight;
    layers_.push_back(std::move(l));
    return layers_.back();
}

int AnimatorController::ParameterIndex(int hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == hash) return int(i);
    return -1;
}

} // namespace engine
