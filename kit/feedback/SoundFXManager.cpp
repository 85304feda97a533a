/*
 * Plays one clip at a random pitch on an assigned source, muted by the settings popup's sound
 * switch. Construct binds the signal bus before subscribing; OnEnable and OnDisable then add and
 * clear the single click subscription. Start and each click signal copy the switch into the
 * source's mute flag, which PlaySoundHit checks.
 */
#include "kit/feedback/SoundFXManager.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "kit/shell/Signals.h"
#include "kit/feedback/Toggles.h"

namespace Trellan {

void SoundFXManager::Construct(engine::di::SignalBus& signalBus, engine::di::Optional<UISettings> uiSettings,
                               engine::di::Optional<SettingsPopup> settingsPopup) {
    _subs.Bind(signalBus);
    _uiSettings = uiSettings;
    _settingsPopup = settingsPopup;
    if (isActiveAndEnabled()) Subscribe(true);
}

void SoundFXManager::Start() { OnButtonSoundClicked(); }
void SoundFXManager::OnEnable() { Subscribe(true); }
void SoundFXManager::OnDisable() { Subscribe(false); }

void SoundFXManager::Subscribe(bool on) {
    // The empty check keeps Construct and OnEnable, which can both ask for the subscription, from
    // adding it twice.
    if (!on) _subs.Clear();
    else if (_subs.empty()) _subs.Add<OnButtonSoundClickedSignal>(this, &SoundFXManager::OnButtonSoundClicked);
}

void SoundFXManager::OnButtonSoundClicked() {
    if (_shootAudioSource) _shootAudioSource->SetMute(!SoundToggleOn(_settingsPopup));
}

void SoundFXManager::PlaySoundHit() {
    if (!_shootAudioClip || !_shootAudioSource || _shootAudioSource->mute()) return;
    _shootAudioSource->SetPitch(runtime().Service<engine::Random>().Range(_randomPitchEdges.x, _randomPitchEdges.y));
    _shootAudioSource->SetClip(_shootAudioClip);
    _shootAudioSource->Play();
}

} // namespace Trellan
