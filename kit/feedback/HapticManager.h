#pragma once
// Turns a vibration kind into one bridge call, unless haptics are off in the game
// settings or by the player's haptic toggle (read at every request, so a click acts
// at the next one). A timed series repeats a kind on the fixed physics step; a new
// series replaces the running one.
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/feedback/HapticsBridge.h"

namespace Trellan {

struct GameSettingData;
class UISettings;
class SettingsPopup;

class HapticManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // The settings strip and popup are optional: without them the toggle reads on.
    void Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus, GameSettingData& gameSettingData,
                   IHapticsBridge& bridge, engine::di::Optional<UISettings> uiSettings,
                   engine::di::Optional<SettingsPopup> settingsPopup);
    void Initialize() override;
    void Dispose() override;

    void Vibrate(HapticType hapticType);
    // Vibrations of the kind for `time` seconds, one each time `rate` seconds of fixed
    // steps have gathered (rate 0: every step). Starts at once, then each fixed step.
    void Vibrate(HapticType hapticType, float time, float rate);
    void StopVibrate();
    void ToggleHaptic();

    bool timedRunning() const { return _running; }

private:
    void FixedStep();
    void Step(float dt);

    engine::Runtime* _runtime = nullptr;
    engine::di::Subscriptions _subs;
    UISettings* _uiSettings = nullptr;
    GameSettingData* _gameSettingData = nullptr;
    SettingsPopup* _settingsPopup = nullptr;
    IHapticsBridge* _bridge = nullptr;
    float _timer = 0;
    bool _hapticState = false;
    // The timed series: replacing these cancels the previous one.
    bool _running = false;
    HapticType _runType = HapticType::Light;
    float _runTime = 0, _runRate = 0, _accumulator = 0;
    double _startedInStep = -1;
    int _hook = 0;
};

} // namespace Trellan
