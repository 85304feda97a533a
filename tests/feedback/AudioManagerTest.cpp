// Typed sounds: the clip table's look-ups and fallback, and the source pool's reuse
// and duplicate rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "kit/shell/Signals.h"
#include "tests/support/FeedbackRig.h"

namespace {

using Trellan::AudioClipData;
using Trellan::AudioClips;
using Trellan::AudioClipType;

// Every call makes a clip of its own, so a table finds a clip only if it was given that very one,
// whatever the name or pitch.
engine::ClipPtr Clip(const char* name, float hz = 440) { return engine::Synth().Tone(name, hz, 0.2f); }

TEST(AudioClipsTest, LookUpsFallBackToTheFirstNoneEntry) {
    engine::Random random;
    const auto none1 = Clip("none1"), none2 = Clip("none2"), hit = Clip("hit"), gate = Clip("gate");
    // The table is out of order on purpose and holds the awkward cases: two None entries, an entry
    // without a clip, and one clip listed under two types with different volumes.
    AudioClips clips({{AudioClipType::GateHit, gate, 0.8f},
                      {AudioClipType::None, none1, 0.3f},
                      {AudioClipType::BulletHit, nullptr, 0.5f},
                      {AudioClipType::None, none2, 0.4f},
                      {AudioClipType::BulletAdded, hit, 0.6f},
                      {AudioClipType::Increment, gate, 0.1f}});
    struct Case {
        AudioClipType type;
        engine::ClipPtr expected;
    } cases[] = {
        {AudioClipType::GateHit, gate},
        {AudioClipType::BulletAdded, hit},
        {AudioClipType::BulletHit, none1},     // an entry without a clip
        {AudioClipType::CapacityWheelHit, none1}, // no entry at all
    };
    // Both the empty BulletHit entry and the missing CapacityWheelHit end at none1, because the
    // first None entry in the table is the fallback, not the last.
    for (const Case& c : cases) EXPECT_EQ(clips.Get(c.type), c.expected) << ToString(c.type);
    // A random pick for a type without entries takes the same fallback as Get.
    EXPECT_EQ(clips.GetRandom(AudioClipType::OrbCracked, random), none1);
    EXPECT_EQ(clips.GetUndefinedAudio(), none1);
    // gate is listed with 0.8 under GateHit and 0.1 under Increment. The volume is looked up by
    // clip alone, so the earlier entry wins even for a sound played as Increment.
    EXPECT_FLOAT_EQ(clips.GetVolume(gate), 0.8f) << "the first entry holding the clip";
    // A clip that no entry holds gets a volume of 0.5 instead of failing.
    EXPECT_FLOAT_EQ(clips.GetVolume(Clip("elsewhere")), 0.5f);

    AudioClips noFallback({{AudioClipType::GateHit, gate, 0.8f}});
    // Without a None entry there is nothing to fall back to, so a caller can receive null.
    EXPECT_EQ(noFallback.Get(AudioClipType::BulletHit), nullptr);

    // Sorts by type, which moves None to the front and Increment to the end. The sort has to be
    // stable: if none1 and none2 changed places, the fallback would change too.
    clips.OrderAndGroup();
    ASSERT_EQ(clips.clips().size(), 6u);
    EXPECT_EQ(clips.clips()[0].clip, none1) << "equal types keep their order";
    EXPECT_EQ(clips.clips()[1].clip, none2);
    EXPECT_EQ(clips.clips()[5].type, AudioClipType::Increment);
}

TEST(AudioClipsTest, RandomPicksReachEveryEntryOfTheType) {
    const auto a = Clip("a"), b = Clip("b"), c = Clip("c");
    AudioClips clips({{AudioClipType::BulletHit, a, 0.5f}, {AudioClipType::GateHit, c, 0.5f}, {AudioClipType::BulletHit, b, 0.5f}});
    engine::Random random;
    int seenA = 0, seenB = 0;
    for (int i = 0; i < 200; ++i) {
        const engine::ClipPtr p = clips.GetRandom(AudioClipType::BulletHit, random);
        seenA += p == a;
        seenB += p == b;
    }
    // The sum shows that the GateHit clip never slips in. With even odds each clip comes up about
    // 100 times with a standard deviation of about 7, so a limit of 50 does not fail by chance.
    EXPECT_EQ(seenA + seenB, 200);
    EXPECT_GT(seenA, 50);
    EXPECT_GT(seenB, 50);
}

TEST(AudioClipsTest, TheShippedTableHasAClipForEveryType) {
    const AudioClips clips = AudioClips::Load();
    for (const auto& t : Trellan::kAudioClipTypes) {
        bool found = false;
        // The clip is tested before its samples are read, since an entry may have none. A clip
        // without samples does not count either.
        for (const AudioClipData& d : clips.clips()) found |= d.type == t.type && d.clip && d.clip->samples() > 0;
        EXPECT_TRUE(found) << t.name;
    }
}

// The rig is built on the runtime and the bus, so it is declared after them and destroyed before
// them.
class AudioPool : public ::testing::Test {
protected:
    AudioPool() { Trellan::DeclareProjectSignals(bus); }
    void Frame(float dt = 1.f / 60) { rt.Step(dt); }
    Trellan::AudioManager& audio() { return rig.audio(); }
    // Counts the types that are playing, not the sources: two sources with the same type add only
    // one.
    int Playing() {
        int n = 0;
        for (const auto& t : Trellan::kAudioClipTypes) n += audio().IsClipPlaying(t.type);
        return n;
    }

    engine::Runtime rt;
    engine::di::SignalBus bus;
    testutil::FeedbackRig rig{bus, rt};
};

TEST_F(AudioPool, AFreshPoolMakesItsContainerAndGrowsOnlyWhenEverySourceIsBusy) {
    EXPECT_EQ(rt.activeScene()->Find(Trellan::AudioManager::ContainerName), nullptr);
    audio().Play(AudioClipType::GateHit);
    EXPECT_NE(rt.activeScene()->Find(Trellan::AudioManager::ContainerName), nullptr);
    EXPECT_EQ(audio().sourceCount(), 1u);
    audio().Play(AudioClipType::BulletHit); // a different clip while the first plays
    EXPECT_EQ(audio().sourceCount(), 2u);
    audio().Play(AudioClipType::GateHit); // a duplicate: nothing
    EXPECT_EQ(audio().sourceCount(), 2u);
    // The refused duplicate leaves no record, so the list holds only sounds that really started.
    EXPECT_EQ(rig.sounds(), (std::vector{AudioClipType::GateHit, AudioClipType::BulletHit}));

    Frame(0.2f); // both ended: idle sources are reused
    audio().Play(AudioClipType::Increment);
    audio().Play(AudioClipType::Increment, false, false); // duplicates allowed
    // Each Increment takes one of the two idle sources. With a single idle source the second would
    // have made a third.
    EXPECT_EQ(audio().sourceCount(), 2u);
    EXPECT_EQ(rig.sounds().size(), 4u);
}

TEST_F(AudioPool, ADuplicateBehindAnIdleSourceDoesNotStopThePlay) {
    audio().Play(AudioClipType::GateHit);   // source A
    audio().Play(AudioClipType::BulletHit); // source B
    audio().Stop(AudioClipType::GateHit);   // [A idle, B playing BulletHit]
    // The sources are tried in order, and the first one that is idle or already plays this clip
    // decides. A is idle and comes before B, so the sound starts although B is playing it.
    audio().Play(AudioClipType::BulletHit);
    EXPECT_EQ(rig.sounds().back(), AudioClipType::BulletHit) << "played again on A";
    EXPECT_EQ(audio().sourceCount(), 2u);

    audio().Stop(AudioClipType::BulletHit); // both idle
    audio().Play(AudioClipType::BulletHit); // on A
    const size_t before = rig.sounds().size();
    // Now A itself is playing the clip and is met before the idle B, so the request is dropped.
    audio().Play(AudioClipType::BulletHit); // A plays it first in the list: nothing
    EXPECT_EQ(rig.sounds().size(), before);
}

TEST_F(AudioPool, SourcesThatDiedWithTheirSceneDropOutOfThePool) {
    audio().Play(AudioClipType::GateHit);
    // Destroying the container takes its sources along, while the manager still has them in its
    // list. The frame that follows lets the destruction take effect.
    rt.Destroy(rt.activeScene()->Find(Trellan::AudioManager::ContainerName));
    Frame();
    audio().Play(AudioClipType::GateHit);
    // One means that the dead source was dropped and a new one made; had the dead one been kept,
    // there would be two.
    EXPECT_EQ(audio().sourceCount(), 1u);
    EXPECT_TRUE(audio().IsClipPlaying(AudioClipType::GateHit));
}

TEST_F(AudioPool, FadeStopSilencesThenStops) {
    audio().Play(AudioClipType::GateHit, true, true);
    audio().FadeStop(AudioClipType::GateHit);
    // The fade only begins with the call, so the sound still counts as playing until it has run
    // out.
    EXPECT_TRUE(audio().IsClipPlaying(AudioClipType::GateHit));
    // Thirty frames of 1/60 s give the fade half a second to finish.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(audio().IsClipPlaying(AudioClipType::GateHit));
    EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioPool, MixedOutputIsHeardOnlyWhileSomethingPlays) {
    auto& sys = rt.Service<engine::AudioSystem>();
    // Room for 512 frames with one sample for each channel.
    std::vector<float> out(size_t(512 * sys.channels()));
    // Renders the next block and returns its largest absolute sample. Each call mixes new output,
    // so two calls do not measure the same stretch of sound.
    auto peak = [&] {
        sys.Render(out.data(), 512);
        float p = 0;
        for (float v : out) p = std::max(p, std::abs(v));
        return p;
    };
    // Compared with exact zero: an idle mixer must write true silence over the buffer.
    EXPECT_EQ(peak(), 0.f);
    audio().Play(AudioClipType::GateHit);
    EXPECT_GT(peak(), 0.01f);
}

} // namespace
