#pragma once
// A shot sound on a source of its own, its pitch varied per play; muted with the
// sound toggle while the component is enabled. No game code plays it yet.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"

namespace Trellan {

class UISettings;
class SettingsPopup;

class SoundFXManager : public engine::Component {
public:
    // Set on the object.
    engine::AudioSource* _shootAudioSource = nullptr;
    engine::ClipPtr _shootAudioClip;
    engine::Vector2 _randomPitchEdges{0.9f, 1.1f};

    void Construct(engine::di::SignalBus& signalBus, engine::di::Optional<UISettings> uiSettings,
                   engine::di::Optional<SettingsPopup> settingsPopup);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlaySoundHit();
    void OnButtonSoundClicked();

private:
    void Subscribe(bool on);

    UISettings* _uiSettings = nullptr;
    engine::di::Subscriptions _subs;
    SettingsPopup* _settingsPopup = nullptr;
};

} // namespace Trellan
