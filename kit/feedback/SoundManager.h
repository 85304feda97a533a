#pragma once
// The kit's named sound sets: one sound source and one music source taken from the
// SoundContainer template, playing AudioSet entries of the SoundData asset. The
// panels and toggles play "ButtonClick" through it. The game plays no music: the
// music operations exist, and a music toggle's click changes nothing.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"

namespace Trellan {

struct GameSettingData;
class UISettings;
class SettingsPopup;
class HapticManager;

struct AudioSet {
    engine::ClipPtr Clip;
    float Volume = 1.f;
    engine::Vector2 PitchEdgeRange{1.f, 1.f}; // lowest and highest pitch
};

// SoundData and MusicData: named sets. Read from the game settings' inline JSON,
// {"AudioSets": {"ButtonClick": {"Clip": "audio/ButtonClick", "Volume": 1,
// "PitchEdgeRange": [0.9, 1.1]}}}; a clip names a sound resource.
struct SoundData {
    std::map<std::string, AudioSet, std::less<>> AudioSets;
    const AudioSet* Find(std::string_view name) const;
};
using MusicData = SoundData;
void from_json(const nlohmann::json& j, SoundData& d);

// The template's two sources.
class SoundContainer : public engine::Component {
public:
    engine::AudioSource* MusicSource = nullptr;
    engine::AudioSource* SoundSource = nullptr;
};

struct SoundContainerData {
    engine::Prefab SoundContainer;
    // An object "SoundContainer" carrying the component and its two sources.
    static SoundContainerData BuiltIn();
};

class SoundManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* ButtonClick = "ButtonClick";

    // The settings strip and popup are optional: without them the sounds are on.
    void Construct(engine::Runtime& runtime, engine::di::SignalBus& signalBus, SoundContainerData& soundContainerData,
                   GameSettingData& gameSettingData, engine::di::Optional<UISettings> uiSettings,
                   engine::di::Optional<SettingsPopup> settingsPopup);
    void Initialize() override;
    void Dispose() override;

    void Init();
    void LoadData();
    void OnButtonSoundClicked();
    void ToggleSound();
    void OnButtonMusicClicked() {}
    void ToggleMusic() {}

    void PlaySound(std::span<const AudioSet> audioSets);
    void PlayRandomSound(std::span<const AudioSet> audioSets);
    void PlayMusic(const AudioSet* audioSet, bool loop);
    void StopSound();
    void StopMusic();
    void StopAll();
    void CheckMusic(bool mute);

    // The set of the kit's sound data under `name`, played once; nothing when the
    // data or the entry is missing (the entry's absence is logged once).
    void PlayNamed(std::string_view name);

    engine::AudioSource* soundSource() const { return _soundSource.Get(); }
    engine::AudioSource* musicSource() const { return _musicSource.Get(); }
    const SoundData* soundData() const { return _soundData ? &*_soundData : nullptr; }

private:
    bool CanPlay() const;

    engine::Ref<engine::AudioSource> _musicSource;
    engine::Ref<engine::AudioSource> _soundSource;
    engine::Ref<engine::GameObject> _container;
    GameSettingData* _gameSettingData = nullptr;
    engine::Runtime* _runtime = nullptr;
    engine::di::Subscriptions _subs;
    UISettings* _uiSettings = nullptr;
    SoundContainerData* _soundContainerData = nullptr;
    SettingsPopup* _settingsPopup = nullptr;
    std::optional<SoundData> _soundData, _musicData;
    bool _warnedEmpty = false, _warnedMissing = false;
};

// The click feedback of the kit's buttons and toggles: "ButtonClick" when the game
// settings hold kit sound data, then a light vibration. Either service may be absent.
void PlayButtonInteraction(SoundManager* soundManager, HapticManager* hapticManager, const GameSettingData* settings);

} // namespace Trellan
