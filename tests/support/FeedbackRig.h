#pragma once
// Sound and touch for tests of single objects: the real managers over a clip table of
// short synthesised clips (one per type, named after it), a recording haptics bridge,
// and the typed sounds the runtime's sources start, in order.
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Runtime.h"
#include "engine/di/Container.h"
#include "kit/feedback/Feedback.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/Signals.h"

namespace testutil {

// The typed sounds the sources of a runtime start, named by a clip table.
struct SoundLog {
    std::vector<Trellan::AudioClipType> played;
    void Listen(engine::Runtime& rt, const Trellan::AudioClips& clips) {
        rt.Service<engine::AudioSystem>().SetPlayListener([this, &clips](const engine::AudioSource&, const engine::AudioClip& c) {
            if (const Trellan::AudioClipData* d = clips.EntryOf(&c)) played.push_back(d->type);
        });
    }
};

inline Trellan::AudioClips SynthClipTable() {
    engine::Synth synth;
    std::vector<Trellan::AudioClipData> entries;
    float hz = 300;
    for (const auto& t : Trellan::kAudioClipTypes) {
        entries.push_back({t.type, synth.Tone(std::string(t.name), hz, 0.05f), 0.5f});
        hz += 40;
    }
    return Trellan::AudioClips(std::move(entries));
}

struct FeedbackRig {
    explicit FeedbackRig(engine::di::SignalBus& bus, engine::Runtime& rt) : clips(SynthClipTable()) {
        Trellan::DeclareProjectSignals(bus); // a repeated declaration merges
        c.BindInstance(rt);
        c.BindInstance(bus);
        c.BindInstance(settings);
        c.BindInstance<Trellan::IHapticsBridge>(bridge);
        c.BindInstance(clips);
        c.BindInterfacesAndSelfTo<Trellan::AudioManager>();
        c.BindInterfacesAndSelfTo<Trellan::HapticManager>();
        c.Initialize();
        log.Listen(rt, clips);
    }
    ~FeedbackRig() { c.Dispose(); }
    Trellan::Feedback feedback() { return {&audio(), &haptics()}; }
    Trellan::HapticManager& haptics() { return c.Resolve<Trellan::HapticManager>(); }
    Trellan::AudioManager& audio() { return c.Resolve<Trellan::AudioManager>(); }
    const std::vector<Trellan::AudioClipType>& sounds() const { return log.played; }

    Trellan::GameSettingData settings = Trellan::GameSettingData::BuiltIn();
    Trellan::RecordingHapticsBridge bridge;
    Trellan::AudioClips clips;
    engine::di::Container c;
    SoundLog log;
};

} // namespace testutil
