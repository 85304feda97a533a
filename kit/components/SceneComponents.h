#pragma once
// Small self-contained scene components: a spinner, a camera-facing billboard, a
// delayed deactivator, an application-pause hook and a level-item range record.
#include <vector>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Trellan {

enum class Space { World, Self };

class SpinnerRest;

// Spins its object on each physics step by the set degrees per second. A spinner
// that only turns a look (about one axis, no collider at or below it) rests while it
// lies farther along the road than the main camera can see (SpinnerRest), and on
// waking turns by the time it rested, so a long road costs what is in view.
class Rotator : public engine::Component {
public:
    // Set on the template.
    float _xForceDirection = 0;
    float _yForceDirection = 0;
    float _zForceDirection = 0;
    float _speedMultiplier = 1;
    bool _worldPivot = false;
    Space _spacePivot = Space::Self;
    bool IsDisable = false;

    void Start() override { Init(); }
    void FixedUpdate() override;

    void Init();
    void Rotate();
    // Stops the spin, turns back to no rotation over 0.15 s, then removes only this
    // component.
    void Destroy();

private:
    friend class SpinnerRest;
    void TurnBy(float seconds);
    void Wake();
    SpinnerRest* _rest = nullptr; // set when the spinner only turns a look
    bool _resting = false;
    double _restedAt = 0; // fixed time of the first step it skipped
};

// The spinners at rest, sorted along z. Once a frame the window is the main
// camera's z give or take its far plane (whatever way it looks, nothing farther
// shows); spinners outside it rest, and those it reaches wake. Without a camera
// nothing rests.
class SpinnerRest : public engine::RuntimeService {
public:
    explicit SpinnerRest(engine::Runtime& rt);
    ~SpinnerRest() override;
    bool Far(float z) const { return hasView_ && (z < lo_ || z > hi_); }
    void Rest(Rotator& r, float z);
    size_t restingCount() const { return resting_.size() + incoming_.size(); }

private:
    struct Resting {
        float z;
        engine::Ref<Rotator> rotator;
        bool operator<(const Resting& o) const { return z < o.z; }
    };
    void Frame();

    engine::Runtime& rt_;
    int hook_ = 0;
    std::vector<Resting> resting_;  // sorted by z
    std::vector<Resting> incoming_; // rested since the last frame
    float lo_ = 0, hi_ = 0;
    bool hasView_ = false;
};

// Faces away from the camera each frame, so world labels read the right way round.
class BasicBillboard : public engine::Component {
public:
    // The camera manager hands over the main camera.
    void SetCamera(engine::Transform* camera) { _camera.Reset(camera); }
    void Update() override { LookAt(); }
    void LookAt();

private:
    engine::Ref<engine::Transform> _camera;
};

// Deactivates its object a set time (scaled) after it starts.
class Deactivater : public engine::Component {
public:
    float _delay = 0;
    void Start() override;
};

// Hears the application being paused (sent to the background) or resumed while
// enabled; a component that cares derives from it and overrides OnApplicationPause.
class ApplicationStateListener : public engine::Component, public engine::IAppLifecycleListener {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool /*paused*/) override {}
};

struct LevelItemRange {
    engine::Vector2 Range{0};
    int ItemIndex = 0;
    engine::Ref<engine::GameObject> ItemGameObject;
};

} // namespace Trellan
