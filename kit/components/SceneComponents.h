#pragma once
// Small self-contained scene components: a spinner, a camera-facing billboard, a
// delayed deactivator, an application-pause hook and a level-item range record.
#include "engine/core/AppLifecycle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Trellan {

enum class Space { World, Self };

// Spins its object on each physics step by the set degrees per second.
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
    void FixedUpdate() override { Rotate(); }

    void Init();
    void Rotate();
    // Stops the spin, turns back to no rotation over 0.15 s, then removes only this
    // component.
    void Destroy();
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
