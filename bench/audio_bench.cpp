// The mixer filling one device buffer (1,024 stereo frames at 48 kHz, 21.3 ms of
// sound) with 32 playing voices: the game's own clips, looped, at assorted pitches and
// volumes, each buffer preceded by a volume change on every source as the game makes
// them. Reports the time per buffer and the heap allocations made inside Mix, which
// runs on the audio thread in the game (target: none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/resources/Resources.h"

namespace {

constexpr int kVoices = 32;
constexpr int kFrames = 1024;

std::vector<engine::ClipPtr> Clips() {
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    std::vector<engine::ClipPtr> out;
    for (const char* name : {"audio/GateHit", "audio/BulletHit_1", "audio/BulletAdded_1", "audio/CapacityIncreased",
                             "audio/GunEvolved", "audio/LevelCompleted", "audio/Increment", "audio/OrbCracked"})
        if (engine::ClipPtr c = engine::LoadClip(name)) out.push_back(c);
    if (out.empty()) out.push_back(engine::Synth().Tone("tone", 440, 0.5f)); // resources missing: still measure
    return out;
}

void BM_MixerBuffer32Voices(benchmark::State& state) {
    const std::vector<engine::ClipPtr> clips = Clips();
    engine::Mixer mixer(48000, 2);
    for (int i = 0; i < kVoices; ++i) {
        engine::MixCommand c;
        c.kind = engine::MixCommand::Kind::Play;
        c.source = uint32_t(i + 1);
        c.flag = true; // loop, so every voice plays through the whole run
        c.clip = clips[size_t(i) % clips.size()];
        c.volume = 0.2f + 0.02f * float(i);
        c.pitch = 0.9f + 0.01f * float(i % 20);
        mixer.Submit(c);
    }
    std::vector<float> out(size_t(kFrames) * 2);
    mixer.Mix(out.data(), kFrames); // applies the plays
    long long allocations = 0;
    int64_t buffers = 0;
    for (auto _ : state) {
        for (int i = 0; i < kVoices; ++i) {
            engine::MixCommand p;
            p.kind = engine::MixCommand::Kind::Params;
            p.source = uint32_t(i + 1);
            p.volume = 0.3f;
            p.pitch = 0.9f + 0.01f * float(i % 20);
            mixer.Submit(std::move(p));
        }
        const long long before = benchutil::AllocationCount();
        mixer.Mix(out.data(), kFrames);
        allocations += benchutil::AllocationCount() - before;
        benchmark::DoNotOptimize(out.data());
        ++buffers;
    }
    state.counters["voices"] = mixer.activeVoices();
    state.counters["allocs_per_buffer"] = double(allocations) / double(buffers ? buffers : 1);
    state.counters["buffer_ms_of_sound"] = 1000.0 * kFrames / 48000.0;
    engine::Resources::SetRoot({});
}
BENCHMARK(BM_MixerBuffer32Voices)->Unit(benchmark::kMicrosecond);

} // namespace
