/*
 * Drives the game camera. CameraManager answers level signals by enabling one phase camera and
 * disabling the rest; CameraBrain, on the main camera, steps the camera enabled last each frame
 * and brings the main camera to its pose and field of view. Enabling a camera is thus how the
 * manager tells the brain what to show, and Cut only drops the blend. CameraFollow is a separate
 * follower that moves its own transform, and CameraShaker jolts the manager's main camera
 * directly.
 */
#include "game/player/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "kit/common/TransformExtension.h"
#include "kit/shell/GameManager.h"

namespace Game {

using namespace Trellan;
using engine::Tweens;
using engine::Vector3;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Smooth, cheap noise: three detuned sines per axis.
float Wave(float t, float phase) {
    // The weights 1, .5 and .25 add up to 1.75, so dividing by it keeps the result within -1 to 1.
    // The first sine makes one cycle per unit of t.
    return (std::sin(t * 6.2831853f + phase) + 0.5f * std::sin(t * 13.37f + phase * 1.7f) +
            0.25f * std::sin(t * 27.1f + phase * 2.3f)) / 1.75f;
}
unsigned g_activationCounter = 0;

Vector3 InsideUnitSphere(engine::Random& random) {
    for (;;) {
        // Braces: the three draws happen left to right on every compiler.
        Vector3 p{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}
} // namespace

// --- VirtualCamera ---------------------------------------------------------------

void VirtualCamera::OnEnable() {
    // The counter gives the most recently enabled camera the highest number, which
    // CameraBrain::Live looks for. The snap makes the first followed step jump to the target
    // instead of easing in from an old spot.
    _activation = ++g_activationCounter;
    _snap = true;
}

void VirtualCamera::Step(float dt) {
    if (engine::Transform* target = _follow.Get()) {
        Vector3 desired = target->position() + followOffset;
        if (!followX) desired.x = followOffset.x;
        const Vector3 now = transform().position();
        Vector3 to = desired;
        // At damping 5 and dt .02 a step covers a tenth of the distance; the clamp stops a long
        // frame from overshooting. z is then replaced using its own rate. _snap is cleared only
        // when there was a target, so a camera enabled without one still jumps once it gets it.
        if (!_snap) {
            to = now + (desired - now) * Clamp01(damping * dt);
            to.z = now.z + (desired.z - now.z) * Clamp01(dampingZ * dt);
        }
        transform().SetPosition(to);
        _snap = false;
    }
    if (_hasNoise && _noise.m_AmplitudeGain != 0) {
        // Time is accumulated rather than computed, so changing the frequency gain does not make
        // the noise jump. The offset is kept apart from the transform; otherwise the damping above
        // would chase the shake.
        _noiseTime += dt * _noise.profileFrequency * _noise.m_FrequencyGain;
        const float a = _noise.profileAmplitude * _noise.m_AmplitudeGain;
        _noiseOffset = Vector3(Wave(_noiseTime, 0.f), Wave(_noiseTime, 2.1f), Wave(_noiseTime, 4.2f)) * a;
    } else {
        _noiseOffset = Vector3(0);
    }
}

// --- CameraBrain -----------------------------------------------------------------

VirtualCamera* CameraBrain::Live() const {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* c : _cameras)
        if (c && c->isActiveAndEnabled() && (!live || c->activation() > live->activation())) live = c;
    return live;
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = Live();
    if (!live) return;
    live->Step(runtime().time().deltaTime);
    if (live != _last) {
        _blendLeft = _last && !_cut ? blendSeconds : 0.f;
        _last = live;
    }
    // Also ends a blend already running towards this same camera, which the branch above does not
    // see.
    if (_cut) _blendLeft = 0;
    _cut = false;
    const Vector3 to = live->transform().position() + live->NoiseOffset();
    const engine::Quaternion rot = live->transform().rotation();
    engine::Transform& me = transform();
    if (_blendLeft > 0) {
        const float dt = runtime().time().deltaTime;
        // Dividing by the time left gives an even pace and an exact arrival. With .5 s left and dt
        // .1, k is .2, then .1 / .4 = .25, then .33, up to 1, each a fifth of the original gap. It
        // has to be worked out before _blendLeft shrinks.
        const float k = Clamp01(dt / _blendLeft);
        _blendLeft -= dt;
        me.SetPositionAndRotation(me.position() + (to - me.position()) * k, glm::slerp(me.rotation(), rot, k));
        _fieldOfView += (live->fieldOfView - _fieldOfView) * k;
    } else {
        me.SetPositionAndRotation(to, rot);
        _fieldOfView = live->fieldOfView;
    }
    if (auto* cam = gameObject().GetComponent<engine::SceneCamera>()) cam->fieldOfView = _fieldOfView;
}

// --- CameraManager ---------------------------------------------------------------

void CameraManager::SetCameras(engine::SceneCamera* main, std::array<VirtualCamera*, 5> phaseCameras) {
    _camera = main;
    _brain = main ? main->gameObject().GetComponent<CameraBrain>() : nullptr;
    _cameras = phaseCameras;
}

void CameraManager::Awake() { Init(); }

void CameraManager::Init() {
    if (_cameras[size_t(CameraPhase::Start)]) OpenCamera(_cameras[size_t(CameraPhase::Start)]);
}

void CameraManager::OnEnable() {
    // A filled list means the handlers are already in place; adding them again would run each
    // twice.
    if (!_subs.empty()) return;
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &CameraManager::CutToStart);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &CameraManager::CutToStart);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &CameraManager::CutToStart);
    _subs.Add<OnLevelStartedSignal>(this, &CameraManager::OpenGame);
    _subs.Add<OnPlayerFinishStateSignal>(this, &CameraManager::OpenEnd);
    _subs.Add<OnLevelCompletedSignal>(this, &CameraManager::OpenEndReward);
    _subs.Add<OnMiniGameStateTypeStaticSignal>(this, &CameraManager::OpenMini);
    _subs.Add<OnMiniGameExitSignal>(this, &CameraManager::OpenGame);
}

void CameraManager::OnDisable() { _subs.Clear(); }

// From here on SetShake and the offset and rotation setters act on this camera. A null one leaves
// the previous camera in these fields, and when the caller has closed all cameras the brain then
// holds its last pose.
void CameraManager::OpenCamera(VirtualCamera* camera) {
    if (!camera) return;
    _activeCMCamera = camera;
    _shakePerlin = camera->Noise();
    camera->gameObject().SetActive(true);
}

void CameraManager::CloseAllCamera() {
    for (VirtualCamera* c : _cameras)
        if (c) c->gameObject().SetActive(false);
}

void CameraManager::OpenStart() {
    // Closing first makes a camera that is already active go through OnEnable again, giving it a
    // new activation number and a snap.
    CloseAllCamera();
    OpenCamera(_cameras[size_t(CameraPhase::Start)]);
}
// A new run starts from the start of the road: blending there from the old spot
// would fly the camera back through the new level's gates.
void CameraManager::CutToStart() {
    OpenStart();
    if (_brain) _brain->Cut();
}
void CameraManager::OpenGame() {
    CloseAllCamera();
    OpenCamera(_cameras[size_t(CameraPhase::Game)]);
}
void CameraManager::OpenEnd() {
    CloseAllCamera();
    OpenCamera(_cameras[size_t(CameraPhase::End)]);
}
void CameraManager::OpenEndReward() {
    CloseAllCamera();
    OpenCamera(_cameras[size_t(CameraPhase::EndReward)]);
}
void CameraManager::OpenMini() {
    CloseAllCamera();
    OpenCamera(_cameras[size_t(CameraPhase::GameMini)]);
}

void CameraManager::SetTarget(engine::Transform* target) {
    _target = engine::Ref<engine::Transform>(target);
    // All phase cameras get the target, so a later switch finds it set.
    for (VirtualCamera* c : _cameras)
        if (c) c->SetFollow(target);
}

void CameraManager::SetShake(float amplitude, float frequency) {
    if (!_shakePerlin) return;
    _shakePerlin->m_AmplitudeGain = amplitude;
    _shakePerlin->m_FrequencyGain = frequency;
}

void CameraManager::SetShake(float amplitude, float frequency, float time) {
    SetShake(amplitude, frequency);
    engine::Async::Delay(this, time, [this] { StopShake(); });
}

void CameraManager::StopShake() { SetShake(0, 0); }

void CameraManager::SetCameraPosition(float x, float y, float z) {
    // Changes the offset, not the position: the camera eases there at its damping, and only while
    // it has a target.
    if (_activeCMCamera) _activeCMCamera->followOffset = {x, y, z};
}

void CameraManager::SetCameraRotation(float x, float y, float z) {
    if (_activeCMCamera) TransformExtension::SetRotation(_activeCMCamera->transform(), Vector3(x, y, z), /*isLocal=*/false);
}

// --- CameraFollow ----------------------------------------------------------------

void CameraFollow::Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager) {
    _signalBus = &signalBus;
    _gameManager = &gameManager;
    _subs.Bind(signalBus);
    _subs.Add<OnNextLevelButtonClickedSignal>([this] { ResetTo(_gameRotation); });
    _subs.Add<OnRetryLevelButtonClickedSignal>([this] { ResetTo(_startRotation); });
    _subs.Add<OnCalendarGameReloadedSignal>([this] { ResetTo(_startRotation); });
    _subs.Add<OnPlayerFinishStateSignal>([this] { OnFinish(); });
}

void CameraFollow::OnDestroy() { _subs.Clear(); }

void CameraFollow::Start() {
    // Keeps the original offset, since OnFinish changes _offset and ResetTo has to bring it back.
    _gamePosition = _offset;
    transform().SetPosition(_offset);
    _startRotation = transform().eulerAngles();
}

void CameraFollow::LateUpdate() {
    engine::Transform* target = _target.Get();
    if (!target || _isNotFollow || !_gameManager || _gameManager->GetState() != GameState::Game) return;
    const Vector3 pos = transform().position();
    const Vector3 t = target->position();
    Vector3 desired = pos;
    desired.z = t.z + _offset.z;
    if (_followDirection == FollowDirection::All || _followDirection == FollowDirection::X) desired.x = t.x + _offset.x;
    if (_followDirection == FollowDirection::All || _followDirection == FollowDirection::Y) desired.y = t.y + _offset.y;
    transform().SetPosition(pos + (desired - pos) * Clamp01(_smoothSpeed * runtime().time().deltaTime));
}

void CameraFollow::ResetTo(const Vector3& rotation) {
    _offset = _gamePosition;
    transform().SetPosition(_offset);
    Tweens::Rotate(transform(), rotation, 0.15f);
}

void CameraFollow::OnFinish() {
    // Tweens the offset, which LateUpdate turns into movement only in the Game state; below, pitch
    // goes to 22.2 while yaw and roll keep the values read at this moment.
    Tweens::To<float>([this] { return _offset.y; }, [this](float v) { _offset.y = v; }, 3.96f, 1.f)
        .SetEase(engine::Ease::Linear)
        .SetLink(this);
    Tweens::To<float>([this] { return _offset.z; }, [this](float v) { _offset.z = v; }, -5.f, 1.f)
        .SetEase(engine::Ease::Linear)
        .SetLink(this);
    const Vector3 e = transform().eulerAngles();
    Tweens::Rotate(transform(), {22.2f, e.y, e.z}, 1.f).SetEase(engine::Ease::Linear);
}

// --- CameraShaker ----------------------------------------------------------------

void CameraShaker::Start() {
    // Needs the manager's main camera to be set by now; without it, shaking moves nothing.
    if (_cameraManager && _cameraManager->Main()) _camera = &_cameraManager->Main()->transform();
    _startPosition = _changingPosition = transform().position();
}

void CameraShaker::Update() {
    if (!_shouldShake || !_camera) return;
    _changingPosition = _camera->localPosition();
    engine::Random& random = runtime().Service<engine::Random>();
    _camera->SetLocalPosition(_camera->localPosition() + InsideUnitSphere(random) * _power);
}

// waitTime is how long the shake lasts. A call during a shake is ignored and does not extend it.
void CameraShaker::SetShake(float waitTime) {
    if (_shouldShake) return;
    _shouldShake = true;
    engine::Async::Delay(this, waitTime, [this] { _shouldShake = false; });
}

void CameraShaker::StopShake() {
    _shouldShake = false;
    _startPosition = transform().position();
    if (_camera) Tweens::LocalMove(*_camera, _startPosition, 0.2f);
}

} // namespace Game
