#pragma once
// Plays an AnimatorController on a scene object as pure state: the current state of
// each layer and its normalised time, the parameters, layer weights and the events
// of the clips. Nothing is skinned; game code reads the state (and hears the
// events) to move its parts.
//
// Each frame, after the components' Update, every enabled animator advances each
// layer by delta x animator speed x state speed (x its speed parameter) / clip
// length, raises the events crossed on the way, then takes at most one transition
// per layer: those from any state first, then the current state's, in the order
// added. A transition happens at once (no cross-fade); a trigger stays set until a
// transition uses it or it is reset. Normalised time keeps counting past 1: its
// whole part is the number of loops done, and a clip that does not loop holds its
// last pose while the count goes on. Events fire once per loop at their time, and
// are not raised on layers other than the base while their weight is 0.
//
// Deactivating the object resets the animator to its default states and
// parameters, unless keepStateOnDisable is set.
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorSystem;

struct AnimatorStateInfo {
    std::string_view name;
    int shortNameHash = 0;
    int fullPathHash = 0; // hash of "<layer>.<state>"
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;           // the state's own speed
    float speedMultiplier = 1; // its speed parameter's value, 1 without one
    bool loop = false;

    bool IsName(std::string_view n) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    using EventHandler = std::function<void(const AnimationEvent&)>;
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    ~Animator() override;
    void OnAttach() override;

    void OnEnable() override;
    void OnDisable() override;

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    const AnimatorController* controller() const { return controller_.get(); }
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Back to the default states, parameter values and layer weights.
    void Rebind();

    // Parameters, by name or by hash (game code keeps the hashes).
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    // Whether a trigger is set and not yet used.
    bool IsTriggerSet(int id) const;
    int parameterCount() const;
    // Parameters in the controller's order.
    const AnimatorParameter& GetParameter(int index) const;

    // Layers.
    int layerCount() const { return int(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // Transitions are instant, so a layer is never between states.
    bool IsInTransition(int) const { return false; }
    bool HasState(int layer, int stateHash) const;

    // Jumps to a state. Layer -1 finds the first layer that has it; kKeepTime
    // starts the state from 0 unless it is already playing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }
    bool keepStateOnDisable = false;

    // Handlers of a clip event by its function name; several may share a name.
    int AddEventListener(std::string_view functionName, EventHandler handler);
    void RemoveEventListener(int id);

    // One step of `deltaTime` seconds; the frame hook calls it for enabled animators.
    void Tick(float deltaTime);

private:
    friend class AnimatorSystem;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1; // index in the layer's states
        double time = 0;
        float weight = 1;
        bool fresh = true; // entered and not yet advanced: events at its start time fire
        unsigned serial = 0;
    };
    struct Listener {
        int id;
        int nameHash;
        EventHandler fn;
        bool removed;
    };

    int Param(int id, AnimatorParameterType type, const char* what) const;
    void Enter(int layer, int state, double normalizedTime);
    // False when an event handler changed the animator under the step.
    bool FireEvents(int layer, const AnimatorState& s, double prev, double next, bool fresh);
    void Dispatch(const AnimationEvent& e);
    bool Holds(const AnimatorTransition& t) const;
    bool ExitReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double next, bool fresh) const;
    void TakeTransitions(int layer, double prev, double next, bool fresh);
    void WarnOnce(int id, const char* what) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerState> layers_;
    std::deque<Listener> listeners_;
    mutable std::vector<int> warned_;
    int nextListenerId_ = 1;
    int dispatchDepth_ = 0;
    bool listenersDirty_ = false;
    unsigned rebindSerial_ = 0;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    AnimatorSystem* system_ = nullptr; // the object's runtime's, from OnAttach
    int systemIndex_ = -1;
};

} // namespace engine
