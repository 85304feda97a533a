#pragma once
// Plays typed sounds (AudioClipType) on a pool of audio sources under the scene object
// "AudioSourcesContainer". The pool grows when every source is busy and never
// shrinks; sources that died with their scene drop out at the next play. Silent while
// the settings popup's sound toggle is off; sounds already playing go on.
//
// A scene service of the game scene: the road, the gun and the magazine reach it by
// injection. A play reuses an idle source, so steady play allocates nothing.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "kit/feedback/AudioClips.h"

namespace Trellan {

class UISettings;
class SettingsPopup;
struct OnButtonSoundClickedSignal;
struct OnLevelCreatedSignal;

class AudioManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* ContainerName = "AudioSourcesContainer";
    static constexpr float FadeSeconds = 0.3f;
    // Idle sources made when a level is created, for the sounds that overlap in play.
    static constexpr size_t kSourcesAhead = 8;

    // The popup and the settings strip are optional: without them sound is on.
    void Construct(engine::Runtime& runtime, AudioClips& clips, engine::di::SignalBus& signalBus,
                   engine::di::Optional<UISettings> settings, engine::di::Optional<SettingsPopup> settingsPopup);
    void Initialize() override;
    void Dispose() override;

    // Every game caller passes dontDuplicate true and loop false.
    void Play(AudioClipType type, bool dontDuplicate = true, bool loop = false);
    void PlayRandom(AudioClipType type, bool dontDuplicate = true, bool loop = false);
    void PlayMusic(AudioClipType type);
    void Stop(AudioClipType type);
    void FadeStop(AudioClipType type);
    bool IsClipPlaying(AudioClipType type);
    // The listener's master volume: 0 when muted, else 1.
    void SetMute(bool state);

    void PlayClip(const engine::ClipPtr& clip, float volume, bool dontDuplicate, bool loop);
    void PlayMusicClip(const engine::ClipPtr& clip, float volume);
    void HandleMuteStateChanged(const OnButtonSoundClickedSignal&);
    void MakeSourcesAhead(const OnLevelCreatedSignal&);
    void UpdateSoundStates();

    bool isSoundMuted() const { return _isSoundMuted; }
    size_t sourceCount() const { return _audioSources.size(); }
    const AudioClips* clips() const { return _clips; }

private:
    engine::GameObject* SourcesContainer();
    engine::AudioSource* NewSource();
    void DropDeadSources();

    engine::Ref<engine::GameObject> _audioSourceContainer;
    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    engine::Ref<engine::AudioSource> _musicSource;
    engine::Runtime* _runtime = nullptr;
    AudioClips* _clips = nullptr;
    engine::di::Subscriptions _subs;
    UISettings* _settings = nullptr;
    SettingsPopup* _settingsPopup = nullptr;
    bool _isSoundMuted = false;
    bool _isMusicMuted = false; // never set: the game has no music toggle that acts
    float _sfxVolume = 1.f;
    float _musicVolume = 1.f;
};

} // namespace Trellan
