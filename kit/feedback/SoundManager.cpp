/*
 * Loads named sound sets from the game settings and plays them through a sound source and a music
 * source built from a prefab. Construct stores the dependencies, Initialize subscribes to the
 * click signals, and Init builds the sources, parses the sets and applies the sound switch. Named
 * and random requests both narrow to a one-element span and end in PlaySound. Playback has two
 * gates: the Sounds setting stops a request outright, while the popup's switch only mutes the
 * sound source.
 */
#include "kit/feedback/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/ClipLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "kit/feedback/HapticManager.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/Signals.h"
#include "kit/feedback/Toggles.h"

namespace Trellan {

// The map's transparent comparator takes the string_view without building a string. The pointer
// refers into AudioSets, so it must not outlive that entry.
const AudioSet* SoundData::Find(std::string_view name) const {
    auto it = AudioSets.find(name);
    return it == AudioSets.end() ? nullptr : &it->second;
}

// Found by nlohmann's get<SoundData>() through argument-dependent lookup. A missing or non-object
// "AudioSets" yields an empty map, not an error, so the data still counts as present.
void from_json(const nlohmann::json& j, SoundData& d) {
    d.AudioSets.clear();
    auto sets = j.find("AudioSets");
    if (sets == j.end() || !sets->is_object()) return;
    for (const auto& [name, e] : sets->items()) {
        AudioSet s;
        if (auto c = e.find("Clip"); c != e.end() && c->is_string()) s.Clip = engine::LoadClip(c->get<std::string>());
        // An absent Volume gives 1, but an entry that is not an object, or a Volume of the wrong
        // type, throws here and is caught in Init.
        s.Volume = e.value("Volume", 1.f);
        // A range without exactly two elements keeps the default of 1 to 1; two elements that are
        // not numbers throw.
        if (auto p = e.find("PitchEdgeRange"); p != e.end() && p->is_array() && p->size() == 2)
            s.PitchEdgeRange = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        d.AudioSets.emplace(name, std::move(s));
    }
}

SoundContainerData SoundContainerData::BuiltIn() {
    SoundContainerData d;
    d.SoundContainer.name = "SoundContainer";
    // Captures nothing, so the function can outlive this call. Init later finds the sources
    // through the SoundContainer component, so both pointers must be filled here.
    d.SoundContainer.build = [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* go = scene.CreateObject("SoundContainer", parent);
        auto* c = go->AddComponent<Trellan::SoundContainer>();
        c->MusicSource = go->AddComponent<engine::AudioSource>();
        c->SoundSource = go->AddComponent<engine::AudioSource>();
        return go;
    };
    return d;
}

void SoundManager::Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus,
                             SoundContainerData& soundContainerData, GameSettingData& gameSettingData,
                             engine::di::Optional<UISettings> uiSettings,
                             engine::di::Optional<SettingsPopup> settingsPopup) {
    _runtime = &runtime;
    _subs.Bind(signalBus);
    _soundContainerData = &soundContainerData;
    _gameSettingData = &gameSettingData;
    _uiSettings = uiSettings;
    _settingsPopup = settingsPopup;
}

void SoundManager::Initialize() {
    // Initializing again must not double the handlers. Dispose empties the subscriptions, after
    // which this adds them afresh.
    if (_subs.empty()) {
        _subs.Add<OnButtonMusicClickedSignal>(this, &SoundManager::OnButtonMusicClicked);
        _subs.Add<OnButtonSoundClickedSignal>(this, &SoundManager::OnButtonSoundClicked);
    }
    Init();
}

void SoundManager::Dispose() {
    _subs.Clear();
    if (engine::AudioSource* s = _soundSource.Get()) engine::Destroy(s);
    if (engine::AudioSource* s = _musicSource.Get()) engine::Destroy(s);
}

// Sources come before LoadData because the mute state is written to the sound source. Without a
// scene or prefab the source references stay as they were, and the playing methods return early
// when they hold none.
void SoundManager::Init() {
    engine::Scene* scene = _runtime ? _runtime->activeScene() : nullptr;
    if (scene && _soundContainerData && _soundContainerData->SoundContainer) {
        engine::GameObject* go = _soundContainerData->SoundContainer.build(*scene, nullptr);
        if (auto* c = go ? go->GetComponent<SoundContainer>() : nullptr) {
            _musicSource = c->MusicSource;
            _soundSource = c->SoundSource;
        }
        _container = go;
    }
    if (_gameSettingData) {
        // Damaged sets in the settings leave the kit without them rather than failing the scene.
        try {
            if (_gameSettingData->SoundData) _soundData = _gameSettingData->SoundData->get<SoundData>();
            if (_gameSettingData->MusicData) _musicData = _gameSettingData->MusicData->get<MusicData>();
        } catch (const nlohmann::json::exception& e) {
            engine::Log::Warning("SoundManager: the game settings' sound sets are damaged (", e.what(), "); no kit sounds");
            // Both are dropped together: sound sets that parsed well also go when the music sets
            // throw, and CanPlay then answers false.
            _soundData.reset();
            _musicData.reset();
        }
    }
    LoadData();
}

void SoundManager::LoadData() { ToggleSound(); }

void SoundManager::OnButtonSoundClicked() { ToggleSound(); }

// With no popup the switch counts as on, so this unmutes the source.
void SoundManager::ToggleSound() {
    if (engine::AudioSource* s = _soundSource.Get()) s->SetMute(!SoundToggleOn(_settingsPopup));
}

bool SoundManager::CanPlay() const { return _gameSettingData && _gameSettingData->Sounds && _soundData; }

void SoundManager::PlaySound(std::span<const AudioSet> audioSets) {
    engine::AudioSource* source = _soundSource.Get();
    if (!CanPlay() || !source) return;
    for (const AudioSet& set : audioSets) {
        if (!set.Clip) continue;
        source->PlayOneShot(set.Clip);
        // Pitch and volume are live on the source: they reach the sound just started
        // and stay for the next.
        source->SetPitch(_runtime->Service<engine::Random>().Range(set.PitchEdgeRange.x, set.PitchEdgeRange.y));
        source->SetVolume(set.Volume);
    }
}

void SoundManager::PlayRandomSound(std::span<const AudioSet> audioSets) {
    // Checked before the empty list, so the one-time warning is not spent while sounds are off.
    if (!CanPlay()) return;
    if (audioSets.empty()) {
        if (!_warnedEmpty) engine::Log::Warning("SoundManager: a random sound from an empty list; nothing plays");
        _warnedEmpty = true;
        return;
    }
    // Cuts out the drawn set as a span of length one: with three sets, a draw of 1 gives
    // subspan(1, 1), the second set.
    PlaySound(audioSets.subspan(size_t(_runtime->Service<engine::Random>().Range(0, int(audioSets.size()))), 1));
}

// A missing entry is reported even when the Sounds setting is off, since CanPlay is only consulted
// later, in PlaySound.
void SoundManager::PlayNamed(std::string_view name) {
    if (!_soundData) return;
    const AudioSet* set = _soundData->Find(name);
    if (!set) {
        if (!_warnedMissing) engine::Log::Warning("SoundManager: the kit's sound data has no entry '", name, "'");
        _warnedMissing = true;
        return;
    }
    PlaySound({set, 1});
}

void SoundManager::PlayMusic(const AudioSet* audioSet, bool loop) {
    engine::AudioSource* music = _musicSource.Get();
    // Music needs parsed music data even though the caller supplies the set itself.
    if (!audioSet || !_gameSettingData || !_gameSettingData->Sounds || !_musicData || !music) return;
    if (loop) music->SetLoop(true);
    music->SetClip(audioSet->Clip);
    music->Play();
}

void SoundManager::StopSound() {
    if (engine::AudioSource* s = _soundSource.Get()) s->Stop();
}
void SoundManager::StopMusic() {
    if (engine::AudioSource* s = _musicSource.Get()) s->Stop();
}
void SoundManager::StopAll() {
    StopSound();
    StopMusic();
}

void SoundManager::CheckMusic(bool mute) {
    engine::AudioSource* music = _musicSource.Get();
    if (!music) return;
    if (mute) music->Pause();
    else music->Play();
}

// The two feedbacks are independent: missing sound data skips the click but not the vibration.
void PlayButtonInteraction(SoundManager* soundManager, HapticManager* hapticManager, const GameSettingData* settings) {
    if (soundManager && settings && settings->SoundData) soundManager->PlayNamed(SoundManager::ButtonClick);
    if (hapticManager) hapticManager->Vibrate(HapticType::Light);
}

} // namespace Trellan
