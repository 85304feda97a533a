/*
 * Plays sound types by turning them into a clip and volume through AudioClips, then handing both
 * to an audio source. Effects share the pool in _audioSources, while music has one source of its
 * own outside it; all of them sit on one container object made on first need. Construct must come
 * before Initialize, which subscribes to the signals and reads the sound toggle. References to
 * sources may go dead, so code walking the pool either drops dead ones first or checks each.
 */
#include "kit/feedback/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "kit/shell/Signals.h"
#include "kit/feedback/Toggles.h"

namespace Trellan {

void AudioManager::Construct(engine::Runtime& runtime, AudioClips& clips, engine::di::SignalBus& signalBus,
                             engine::di::Optional<UISettings> settings, engine::di::Optional<SettingsPopup> settingsPopup) {
    _runtime = &runtime;
    _clips = &clips;
    _subs.Bind(signalBus);
    _settings = settings;
    _settingsPopup = settingsPopup;
    _audioSources.clear();
    _audioSources.reserve(16);
}

void AudioManager::Initialize() {
    // After the scene's objects are injected, so the toggle reads its saved state.
    if (_subs.empty()) {
        _subs.Add<OnButtonSoundClickedSignal>(this, &AudioManager::HandleMuteStateChanged);
        _subs.Add<OnLevelCreatedSignal>(this, &AudioManager::MakeSourcesAhead);
    }
    UpdateSoundStates();
}

void AudioManager::Dispose() {
    _subs.Clear();
}

void AudioManager::HandleMuteStateChanged(const OnButtonSoundClickedSignal&) { UpdateSoundStates(); }

// A level's overlapping sounds find idle sources made with the level, not in play.
void AudioManager::MakeSourcesAhead(const OnLevelCreatedSignal&) {
    // Dead references would count towards kSourcesAhead, so they go first. The loop tops the pool
    // up to 8 and ends early if NewSource fails for lack of a scene.
    DropDeadSources();
    while (_audioSources.size() < kSourcesAhead && NewSource()) {
    }
}

void AudioManager::UpdateSoundStates() {
    // Changes only the flag that later plays check; sources already sounding are not touched.
    _isSoundMuted = !SoundToggleOn(_settingsPopup);
}

void AudioManager::Play(AudioClipType type, bool dontDuplicate, bool loop) {
    if (_isSoundMuted || !_clips) return;
    const engine::ClipPtr clip = _clips->Get(type);
    PlayClip(clip, _clips->GetVolume(clip), dontDuplicate, loop);
}

void AudioManager::PlayRandom(AudioClipType type, bool dontDuplicate, bool loop) {
    if (_isSoundMuted || !_clips) return;
    const engine::ClipPtr clip = _clips->GetRandom(type, _runtime->Service<engine::Random>());
    PlayClip(clip, _clips->GetVolume(clip), dontDuplicate, loop);
}

void AudioManager::DropDeadSources() {
    std::erase_if(_audioSources, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
}

void AudioManager::PlayClip(const engine::ClipPtr& clip, float volume, bool dontDuplicate, bool loop) {
    // The loop below uses the sources without a null check, which holds only because dead ones are
    // removed here.
    DropDeadSources();
    // The first source that decides wins: a duplicate of this clip ends the play, an
    // idle one takes it. A duplicate behind an idle source does not stop it.
    engine::AudioSource* source = nullptr;
    for (const auto& ref : _audioSources) {
        engine::AudioSource* s = ref.Get();
        if (dontDuplicate && s->isPlaying() && s->clip() == clip) return;
        if (!s->isPlaying()) {
            source = s;
            break;
        }
    }
    if (!source) source = NewSource();
    if (!source) return;
    source->SetClip(clip);
    source->SetLoop(loop);
    // Play and PlayRandom return early when muted, but PlayClip is public, so a direct call still
    // needs the mute set on the source.
    source->SetMute(_isSoundMuted);
    // Set on every play, because a reused source may have been left at volume 0 by FadeStop.
    source->SetVolume(_sfxVolume * volume);
    // A source without a clip stays idle: nothing is heard.
    source->Play();
}

engine::GameObject* AudioManager::SourcesContainer() {
    // An empty reference covers both the first use and a container that has been destroyed; either
    // way a new one is made, provided a scene is active.
    if (!_audioSourceContainer) {
        if (!_runtime || !_runtime->activeScene()) return nullptr;
        _audioSourceContainer = _runtime->CreateObject(ContainerName);
    }
    return _audioSourceContainer.Get();
}

engine::AudioSource* AudioManager::NewSource() {
    engine::GameObject* holder = SourcesContainer();
    if (!holder) return nullptr;
    auto* s = holder->AddComponent<engine::AudioSource>();
    _audioSources.emplace_back(s);
    return s;
}

// Matches by clip, not by type: types that share a clip, or that both resolve to the fallback,
// stop together. Dead sources are still in the list here, so each is checked.
void AudioManager::Stop(AudioClipType type) {
    if (!_clips) return;
    const engine::ClipPtr clip = _clips->Get(type);
    for (const auto& ref : _audioSources)
        if (engine::AudioSource* s = ref.Get(); s && s->clip() == clip) s->Stop();
}

void AudioManager::FadeStop(AudioClipType type) {
    if (!_clips) return;
    const engine::ClipPtr clip = _clips->Get(type);
    for (const auto& ref : _audioSources) {
        engine::AudioSource* s = ref.Get();
        if (!s || s->clip() != clip) continue;
        // Ends a fade already running on this source, so two tweens don't write its volume at
        // once.
        engine::Tweens::Kill(s);
        // The volume stays at 0 until the source is reused.
        engine::Tweens::To<float>([s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, 0.f, FadeSeconds)
            .SetTarget(s)
            .SetLink(s)
            .OnComplete([s] { s->Stop(); });
    }
}

bool AudioManager::IsClipPlaying(AudioClipType type) {
    if (!_clips) return false;
    const engine::ClipPtr clip = _clips->Get(type);
    // Looks at the effect pool only, so a clip playing as music does not count.
    return std::any_of(_audioSources.begin(), _audioSources.end(), [&](const engine::Ref<engine::AudioSource>& r) {
        engine::AudioSource* s = r.Get();
        return s && s->clip() == clip && s->isPlaying();
    });
}

void AudioManager::SetMute(bool state) {
    // Acts on the master volume, so it covers music as well as effects, and leaves _isSoundMuted
    // alone.
    if (_runtime) _runtime->Service<engine::AudioSystem>().SetMasterVolume(state ? 0.f : 1.f);
}

void AudioManager::PlayMusic(AudioClipType type) {
    if (_isMusicMuted || !_clips) return;
    const engine::ClipPtr clip = _clips->Get(type);
    PlayMusicClip(clip, _clips->GetVolume(clip));
}

// One track plays at a time: the existing source is stopped and reused, and a new one is added
// only when there is none. As it is never put in _audioSources, effects cannot take it and Stop or
// FadeStop do not reach it.
void AudioManager::PlayMusicClip(const engine::ClipPtr& clip, float volume) {
    engine::AudioSource* music = _musicSource.Get();
    if (music) music->Stop();
    else if (engine::GameObject* holder = SourcesContainer()) {
        music = holder->AddComponent<engine::AudioSource>();
        _musicSource = music;
    }
    if (!music) return;
    music->SetLoop(true);
    music->SetClip(clip);
    music->SetVolume(_musicVolume * volume);
    music->SetMute(_isMusicMuted);
    music->Play();
}

} // namespace Trellan
