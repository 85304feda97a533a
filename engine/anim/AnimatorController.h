#pragma once
// What an animator plays, described in code by the object templates: parameters,
// layers of states (a clip length and loop flag each, events at normalised times),
// and transitions by trigger, bool, number or exit time. A controller is shared by
// every animator made from the same template and is not changed once in use.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddTrigger("Open");
//   auto& base = c->AddLayer("Base");
//   base.AddState("Idle", 1.f, true);
//   base.AddState("Open", 0.5f).AddEvent(1.f, "EventOpenedBox");
//   base.AddTransition("Idle", "Open").If("Open");
//
// References returned by the Add functions stay valid as more are added.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Stable 32-bit name hash (FNV-1a); ids of states and parameters.
int AnimatorHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEvent {
    float time = 0; // normalised, 0..1 of the clip
    std::string functionName;
    int nameHash = 0;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    float length = 1; // clip seconds
    bool loop = false;
    float speed = 1;
    // A float parameter the speed is multiplied by, when set.
    std::string speedParameter;
    int speedParameterHash = 0;
    std::vector<AnimationEvent> events; // sorted by time

    AnimatorState& AddEvent(float normalizedTime, std::string functionName);
    AnimatorState& SetSpeed(float s) { speed = s; return *this; }
    AnimatorState& SetSpeedParameter(std::string parameter);
    AnimationEvent& lastEvent() { return events.back(); }
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    int parameterHash = 0;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    int fromHash = 0, toHash = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalised time of the source state
    float offset = 0;   // normalised time the destination starts at
    bool canTransitionToSelf = true; // for transitions from any state

    AnimatorTransition& If(std::string parameter); // trigger set or bool true
    AnimatorTransition& IfNot(std::string parameter);
    AnimatorTransition& Greater(std::string parameter, float threshold);
    AnimatorTransition& Less(std::string parameter, float threshold);
    AnimatorTransition& Equals(std::string parameter, int value);
    AnimatorTransition& NotEqual(std::string parameter, int value);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Offset(float normalizedTime) { offset = normalizedTime; return *this; }
    AnimatorTransition& NoSelf() { canTransitionToSelf = false; return *this; }

private:
    AnimatorTransition& Add(ConditionMode mode, std::string parameter, float threshold);
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> transitions;
    std::string defaultState; // the first state added, unless set

    AnimatorState& AddState(std::string name, float length = 1, bool loop = false);
    // `from` empty or "Any" for a transition from any state.
    AnimatorTransition& AddTransition(std::string from, std::string to);
    int StateIndex(int nameHash) const;
};

class AnimatorController {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    AnimatorController& AddFloat(std::string name, float value = 0);
    AnimatorController& AddInt(std::string name, int value = 0);
    AnimatorController& AddBool(std::string name, bool value = false);
    AnimatorController& AddTrigger(std::string name);
    // The first layer is the base layer; its weight is always 1.
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::deque<AnimatorLayer>& layers() const { return layers_; }
    int ParameterIndex(int nameHash) const;

private:
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorLayer> layers_;
};

} // namespace engine
