#include "kit/feedback/HapticManager.h"

#include "engine/core/Runtime.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/Signals.h"
#include "kit/feedback/Toggles.h"

namespace Trellan {

void HapticManager::Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus,
                              GameSettingData& gameSettingData, IHapticsBridge& bridge,
                              engine::di::Optional<UISettings> uiSettings,
                              engine::di::Optional<SettingsPopup> settingsPopup) {
    _runtime = &runtime;
    _subs.Bind(signalBus);
    _gameSettingData = &gameSettingData;
    _bridge = &bridge;
    _uiSettings = uiSettings;
    _settingsPopup = settingsPopup;
}

void HapticManager::Initialize() {
    if (_subs.empty()) _subs.Add<OnButtonHapticClickedSignal>(this, &HapticManager::ToggleHaptic);
    if (!_hook && _runtime) _hook = _runtime->AddHook(engine::Phase::Fixed, [this] { FixedStep(); });
}

void HapticManager::Dispose() {
    StopVibrate();
    _subs.Clear();
    if (_hook && _runtime) _runtime->RemoveHook(_hook);
    _hook = 0;
}

void HapticManager::ToggleHaptic() { _hapticState = !HapticToggleOn(_settingsPopup); }

void HapticManager::Vibrate(HapticType hapticType) {
    if (!_bridge || !_gameSettingData || !_gameSettingData->Haptics) return;
    if (!HapticToggleOn(_settingsPopup)) return;
    CallBridge(*_bridge, hapticType);
}

void HapticManager::Vibrate(HapticType hapticType, float time, float rate) {
    StopVibrate();
    _running = true;
    _runType = hapticType;
    _runTime = time;
    _runRate = rate;
    _timer = 0;
    _accumulator = 0;
    // The series' first step runs now; the rest on the fixed steps that follow (not
    // again in this one, when asked from inside a fixed step).
    float dt = 0.02f;
    _startedInStep = -1;
    if (_runtime) {
        const engine::TimeState& t = _runtime->time();
        dt = t.fixedDeltaTime;
        if (t.inFixedStep) _startedInStep = t.fixedTime;
    }
    Step(dt);
}

void HapticManager::StopVibrate() { _running = false; }

void HapticManager::FixedStep() {
    if (!_running) return;
    const engine::TimeState& t = _runtime->time();
    if (t.fixedTime == _startedInStep) return;
    Step(t.fixedDeltaTime);
}

void HapticManager::Step(float dt) {
    if (_timer >= _runTime) {
        _running = false;
        return;
    }
    // In single precision five 0.02 s steps stay just below 0.1, so rate 0.1 at
    // 0.02 s vibrates on the seventh step and every seventh after.
    if (_accumulator < _runRate) _accumulator += dt;
    else {
        _accumulator = 0;
        Vibrate(_runType);
    }
    _timer += dt;
}

} // namespace Trellan
