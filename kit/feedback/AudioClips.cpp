/*
 * Holds the sound table and answers which clip and volume belong to a sound type. Settings JSON
 * passes through from_json into a new AudioClips, whose constructor calls Reindex. Lookups go
 * through Find, which searches the groups Reindex made. The index stores positions in _clips, so
 * whatever reorders or replaces the entries must run Reindex before the next lookup.
 */
#include "kit/feedback/AudioClips.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/ClipLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsReader.h"

namespace Trellan {

AudioClips AudioClips::Load() { return engine::Resources::LoadSettings(ResourceName, AudioClips{}); }

// Sorts entry numbers rather than entries, so _clips keeps its order. With types GunFire, None,
// GunFire the result is _order 1, 0, 2, with groups None (first 0, count 1) and GunFire (first 1,
// count 2), and _undefined is 1.
void AudioClips::Reindex() {
    const auto n = uint32_t(_clips.size());
    _order.resize(n);
    for (uint32_t i = 0; i < n; ++i) _order[i] = i;
    std::stable_sort(_order.begin(), _order.end(),
                     [this](uint32_t a, uint32_t b) { return int(_clips[a].type) < int(_clips[b].type); });
    _groups.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const AudioClipType t = _clips[_order[i]].type;
        if (_groups.empty() || _groups.back().type != t) _groups.push_back({t, i, 0});
        ++_groups.back().count;
    }
    _volumeOfClip.assign(n, DefaultVolume);
    // An entry takes the volume of the earliest entry with the same clip. The search includes the
    // entry itself, so it finds a match at the latest there. Entries without a clip count as equal
    // to each other.
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j <= i; ++j)
            if (_clips[j].clip == _clips[i].clip) {
                _volumeOfClip[i] = _clips[j].volume;
                break;
            }
    const Group* none = Find(AudioClipType::None);
    _undefined = none ? int(_order[none->first]) : -1;
}

const AudioClips::Group* AudioClips::Find(AudioClipType type) const {
    // The binary search needs _groups in ascending type number, which the sort in Reindex
    // provides.
    auto it = std::lower_bound(_groups.begin(), _groups.end(), type,
                               [](const Group& g, AudioClipType t) { return int(g.type) < int(t); });
    return it != _groups.end() && it->type == type ? &*it : nullptr;
}

engine::ClipPtr AudioClips::GetUndefinedAudio() const { return _undefined >= 0 ? _clips[size_t(_undefined)].clip : nullptr; }

engine::ClipPtr AudioClips::Get(AudioClipType type) const {
    const Group* g = Find(type);
    if (!g) return GetUndefinedAudio();
    const engine::ClipPtr& clip = _clips[_order[g->first]].clip;
    return clip ? clip : GetUndefinedAudio();
}

engine::ClipPtr AudioClips::GetRandom(AudioClipType type, engine::Random& random) const {
    const Group* g = Find(type);
    if (!g) return GetUndefinedAudio();
    // A group is created together with its first entry, so count is at least 1 here.
    const auto pick = uint32_t(random.Range(0, int(g->count)));
    return _clips[_order[g->first + pick]].clip;
}

float AudioClips::GetVolume(const engine::ClipPtr& clip) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].clip == clip) return _volumeOfClip[i];
    return DefaultVolume;
}

const AudioClipData* AudioClips::EntryOf(const engine::AudioClip* clip) const {
    for (const AudioClipData& d : _clips)
        if (d.clip.get() == clip) return &d;
    return nullptr;
}

void AudioClips::OrderAndGroup() {
    // Moving entries makes the positions in _order and _undefined stale, hence the Reindex.
    // Pointers from EntryOf then point at whatever entry has moved into that slot. The stable sort
    // keeps the first entry of each type first, so Get answers as before.
    std::stable_sort(_clips.begin(), _clips.end(),
                     [](const AudioClipData& a, const AudioClipData& b) { return int(a.type) < int(b.type); });
    Reindex();
}

void ReadSettings(const engine::SettingsNode& n, AudioClips& clips) {
    // When the setting is missing or not an array, the table passed in stays as it was.
    if (const nlohmann::json* list = n.Raw("_clips"); list && list->is_array()) from_json({{"_clips", *list}}, clips);
}

// Replaces the table as a whole, without merging. Entries gather in a local list first, so an
// exception from a value of the wrong JSON type leaves clips untouched.
void from_json(const nlohmann::json& j, AudioClips& clips) {
    std::vector<AudioClipData> entries;
    if (auto list = j.find("_clips"); list != j.end())
        for (const nlohmann::json& e : *list) {
            AudioClipData d;
            const std::string type = e.value("type", std::string("None"));
            // An entry without a type counts as None and so can become the fallback. An unknown
            // name is dropped before its clip is loaded.
            if (auto t = AudioClipTypeFromName(type)) d.type = *t;
            else {
                engine::Log::Warning("AudioClips: unknown sound type '", type, "'; entry skipped");
                continue;
            }
            if (auto c = e.find("clip"); c != e.end() && c->is_string()) d.clip = engine::LoadClip(c->get<std::string>());
            d.volume = e.value("volume", AudioClips::DefaultVolume);
            entries.push_back(std::move(d));
        }
    clips = AudioClips(std::move(entries));
}

} // namespace Trellan
