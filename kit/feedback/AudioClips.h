#pragma once
// The clip table: typed sound ids to clips and volumes, a settings asset. Several
// entries may share a type (PlayRandom picks among them); the first entry of type
// None holds the fallback clip for a type the table lacks.
//
// Looking a type up walks a per-type index built when the table changes, so a play
// neither searches the table nor allocates.
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "kit/feedback/AudioClipType.h"

namespace engine {
class Random;
class SettingsNode;
}

namespace Trellan {

struct AudioClipData {
    AudioClipType type = AudioClipType::None;
    engine::ClipPtr clip;
    float volume = 0.5f;
};

class AudioClips {
public:
    static constexpr const char* ResourceName = "settings/AudioClips";
    static constexpr float DefaultVolume = 0.5f;

    AudioClips() = default;
    explicit AudioClips(std::vector<AudioClipData> clips) : _clips(std::move(clips)) { Reindex(); }

    // The asset with its sound files decoded; an empty table when it is missing.
    static AudioClips Load();

    // The clip of the first entry of the type; the fallback when there is none or
    // it has no clip.
    engine::ClipPtr Get(AudioClipType type) const;
    // One of the type's entries, chosen uniformly; the fallback when there is none.
    engine::ClipPtr GetRandom(AudioClipType type, engine::Random& random) const;
    // The volume of the first entry holding the clip; DefaultVolume when none does.
    float GetVolume(const engine::ClipPtr& clip) const;
    // The clip of the first None entry, or null.
    engine::ClipPtr GetUndefinedAudio() const;
    // Sorts the entries by type number, equal types keeping their order.
    void OrderAndGroup();

    const std::vector<AudioClipData>& clips() const { return _clips; }
    // The type of the first entry holding this clip (tests and tools name plays by it).
    const AudioClipData* EntryOf(const engine::AudioClip* clip) const;

private:
    void Reindex();
    // The entries of a type, in table order: a range of _order.
    struct Group {
        AudioClipType type;
        uint32_t first, count;
    };
    const Group* Find(AudioClipType type) const;

    std::vector<AudioClipData> _clips;
    std::vector<Group> _groups;      // one per type present, by type number
    std::vector<uint32_t> _order;    // entry indices grouped by type, table order kept
    std::vector<float> _volumeOfClip; // per entry: GetVolume of its clip
    int _undefined = -1;
};

void from_json(const nlohmann::json& j, AudioClips& clips);
void ReadSettings(const engine::SettingsNode& n, AudioClips& clips);

} // namespace Trellan
