#pragma once
// Cameras. One virtual camera per game phase follows the player; exactly one is on
// after each switch, and the main camera's brain blends to whichever was switched
// on last. Shakes go through the active camera's noise channel.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerTuning.h"
#include "kit/shell/Signals.h"

namespace engine {
class SceneCamera;
}
namespace Trellan {
class GameManager;
}

namespace Game {

// A camera's noise: the profile's amplitude and frequency, scaled by the gains.
struct NoiseChannel {
    float m_AmplitudeGain = 0;
    float m_FrequencyGain = 0;
    float profileAmplitude = 0.15f;
    float profileFrequency = 8.f;
};

// Moves the camera behind a target with an offset; the brain copies the pose of the
// live one into the main camera.
class VirtualCamera : public engine::Component {
public:
    void OnEnable() override;
    // Moves to the follow pose and advances the noise; the brain calls it for the
    // live camera only.
    void Step(float dt);

    engine::Transform* Follow() const { return _follow.Get(); }
    void SetFollow(engine::Transform* target) { _follow = engine::Ref<engine::Transform>(target); }
    // The follow component's offset; debug tools move it.
    engine::Vector3 followOffset{0, 5.f, -7.f};
    float damping = 6.f;
    // Along the road the camera keeps close: a softer follow would trail a steady
    // run and drift the gun up the screen.
    float dampingZ = 30.f;
    float fieldOfView = 60.f;
    // Off, the camera keeps to its own offset across the road instead of the target's
    // side: the level end frames every row whole, wherever the player stopped.
    bool followX = true;
    // Null when the camera has no noise channel.
    NoiseChannel* Noise() { return _hasNoise ? &_noise : nullptr; }
    void SetNoise(const NoiseChannel& n) { _noise = n, _hasNoise = true; }
    void RemoveNoise() { _hasNoise = false; }
    // The noise offset this frame (zero at zero gain).
    engine::Vector3 NoiseOffset() const { return _noiseOffset; }
    // Jump straight to the pose (no damping) on the next late update.
    void Snap() { _snap = true; }
    // The order this camera was last switched on; the brain takes the highest.
    unsigned activation() const { return _activation; }

private:
    engine::Ref<engine::Transform> _follow;
    NoiseChannel _noise;
    bool _hasNoise = false;
    bool _snap = true;
    float _noiseTime = 0;
    engine::Vector3 _noiseOffset{0};
    unsigned _activation = 0;
};

// On the main camera: follows the live virtual camera, blending over a short time
// after a switch.
class CameraBrain : public engine::Component {
public:
    void LateUpdate() override;
    void SetCameras(std::array<VirtualCamera*, 5> cameras) { _cameras = cameras; }
    VirtualCamera* Live() const;
    // The next switch jumps straight to the live camera's pose instead of blending.
    void Cut() { _cut = true; }
    float blendSeconds = 0.6f;

private:
    std::array<VirtualCamera*, 5> _cameras{};
    VirtualCamera* _last = nullptr;
    float _blendLeft = 0;
    float _fieldOfView = 0;
    bool _cut = false;
};

class CameraManager : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus) { _subs.Bind(signalBus); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::SceneCamera* Main() const { return _camera; }
    VirtualCamera* ActiveCamera() const { return _activeCMCamera; }
    engine::Transform* Target() const { return _target.Get(); }
    NoiseChannel* ShakeChannel() const { return _shakePerlin; }
    VirtualCamera* PhaseCamera(CameraPhase phase) const { return _cameras[size_t(phase)]; }

    void SetTarget(engine::Transform* target);
    // Shake for `time` seconds of scaled time, then stop the camera active then.
    void SetShake(float amplitude, float frequency, float time);
    void SetShake(float amplitude, float frequency);
    void StopShake();
    void SetCameraPosition(float x, float y, float z);
    void SetCameraRotation(float x, float y, float z);
    void Init();

    // Scene values: the main camera and the five phase cameras in CameraPhase order.
    void SetCameras(engine::SceneCamera* main, std::array<VirtualCamera*, 5> phaseCameras);

private:
    void OpenCamera(VirtualCamera* camera);
    void CloseAllCamera();
    void OpenStart();
    void CutToStart();
    void OpenGame();
    void OpenEnd();
    void OpenEndReward();
    void OpenMini();

    engine::SceneCamera* _camera = nullptr;
    CameraBrain* _brain = nullptr;
    VirtualCamera* _activeCMCamera = nullptr;
    engine::Ref<engine::Transform> _target;
    std::array<VirtualCamera*, 5> _cameras{}; // _cmStart, _cmGame, _cmGameMini, _cmEnd, _cmEndReward
    NoiseChannel* _shakePerlin = nullptr;
    engine::di::Subscriptions _subs;
};

enum class FollowDirection : int { All = 0, X = 1, Y = 2, Z = 3 };

// A plain follow camera the scene may carry instead of the virtual ones.
class CameraFollow : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager);
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetTarget(engine::Transform* target) { _target = engine::Ref<engine::Transform>(target); }
    void StopFollow() { _isNotFollow = true; }
    engine::Vector3 Offset() const { return _offset; }

    FollowDirection _followDirection = FollowDirection::All;
    float _smoothSpeed = 5.f;
    engine::Vector3 _offset{0, 5.f, -7.f};
    engine::Vector3 _gameRotation{25.f, 0, 0};

private:
    void ResetTo(const engine::Vector3& rotation);
    void OnFinish();

    engine::Ref<engine::Transform> _target;
    bool _isNotFollow = false;
    engine::Vector3 _gamePosition{0}, _startPosition{0}, _startRotation{0};
    engine::di::SignalBus* _signalBus = nullptr;
    Trellan::GameManager* _gameManager = nullptr;
    engine::di::Subscriptions _subs;
};

// Jitters the main camera while shaking; the offsets add up frame after frame.
class CameraShaker : public engine::Component {
public:
    void Construct(CameraManager& cameraManager) { _cameraManager = &cameraManager; }
    void Start() override;
    void Update() override;
    void SetShake(float waitTime);
    void StartShake() { _shouldShake = true; }
    void StopShake();
    bool Shaking() const { return _shouldShake; }

    float _power = 0.0075f;

private:
    bool _shouldShake = false;
    engine::Transform* _camera = nullptr;
    engine::Vector3 _startPosition{0}, _changingPosition{0};
    CameraManager* _cameraManager = nullptr;
};

} // namespace Game
