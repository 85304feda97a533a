/*
 * Drives tweens through their handles and checks that control calls, callbacks and object
 * lifetimes leave the right values, events and pool counts. Most tests build a linear tween over a
 * local float, advance the fixture's runtime in quarter-second frames, act on the handle and then
 * compare. Callbacks append to the shared event list, so its order is the order in which they
 * fired. The getters, setters and callbacks hold references to test locals, which must therefore
 * outlive every frame that still updates the tween.
 */
#include <random>

#include "tests/tween/TweenFixture.h"

using namespace engine;
using tween_test::TweenFixture;

using TweenControl = TweenFixture;

namespace {
using Events = std::vector<std::string>;

// Gives ToColor and Fade a component that has a colour but draws nothing.
struct Tinted : Component {
    Color tint = Color::White();
    Color color() const { return tint; }
    void SetColor(Color c) { tint = c; }
};
} // namespace

// Frame one brings v to 0.5 and logs start and update. Ending with completion adds one more update
// for the end value before step, complete and kill. A plain Kill() logs only kill and leaves v at
// 0.5.
TEST_F(TweenControl, CallbackOrder) {
    struct Case { const char* name; int how; Events expected; };
    // 0: plays out, 1: Kill(), 2: Kill(true), 3: Complete()
    const Case cases[] = {
        {"plays out", 0, {"start", "update", "update", "step", "complete", "kill"}},
        {"kill", 1, {"start", "update", "kill"}},
        {"kill completing", 2, {"start", "update", "update", "step", "complete", "kill"}},
        {"complete", 3, {"start", "update", "update", "step", "complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one event list, so each has to start with it empty.
        events.clear();
        float v = 0;
        TweenHandle h = Value(v, 1, 0.5f)
                            .OnStart(Note("start"))
                            .OnUpdate(Note("update"))
                            .OnStepComplete(Note("step"))
                            .OnComplete(Note("complete"))
                            .OnKill(Note("kill"));
        Run(0.25f);
        if (c.how == 1) h.Kill();
        if (c.how == 2) h.Kill(true);
        if (c.how == 3) h.Complete();
        // Two more frames: the first finishes the tween that plays out, and for the rest they show
        // that nothing fires after the end.
        Run(0.5f);
        EXPECT_EQ(events, c.expected);
        EXPECT_FLOAT_EQ(v, c.how == 1 ? 0.5f : 1.f);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenControl, DeadHandlesDoNothingEvenWhenTheSlotIsReused) {
    float a = 0, b = 0;
    TweenHandle old = Value(a, 1, 1);
    old.Kill();
    Run(0.25f); // the slot goes back to the pool
    TweenHandle fresh = Value(b, 1, 1);
    // The test proves something only if the slot really is shared, so that is checked first.
    EXPECT_EQ(old.id().slot, fresh.id().slot);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    old.Complete();
    // Chaining has to work on a dead handle too. If any of these calls reached the slot's new
    // owner, fresh would be paused and b would not get to 1.
    old.SetLoops(5).SetEase(Ease::InBack).Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Run(1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(a, 0);
}

// A plain TEST, because it needs two runtimes one after the other and a moment with none, while
// the fixture holds one throughout.
TEST(TweenHandles, HandlesFromAnEarlierRuntimeAreDead) {
    TweenHandle stale;
    {
        Runtime first;
        float a = 0;
        stale = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f);
        ASSERT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive());
    stale.Kill(); // no manager at all: still a no-op
    Runtime second;
    float b = 0;
    TweenHandle now = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f);
    EXPECT_EQ(now.id().slot, stale.id().slot);
    // Both parts of the id match here, so slot and generation alone cannot tell the two handles
    // apart; the runtime they came from has to count as well.
    EXPECT_EQ(now.id().generation, stale.id().generation);
    EXPECT_FALSE(stale.IsActive());
    stale.Kill();
    EXPECT_TRUE(now.IsActive());
}

TEST_F(TweenControl, CallbacksMayKillOrRestartTheirOwnTween) {
    float v = 0;
    int updates = 0;
    // Declared before the tween so that the callback can capture it by reference. It is assigned
    // by the time the callback runs, since no update happens inside Value().
    TweenHandle h;
    h = Value(v, 1, 1).OnUpdate([&] {
        ++updates;
        h.Kill();
    });
    Run(1);
    EXPECT_EQ(updates, 1);
    // The value is written before OnUpdate is raised, so the frame that kills the tween still
    // leaves its 0.25 behind.
    EXPECT_FLOAT_EQ(v, 0.25f);

    int rounds = 0;
    float w = 0;
    TweenHandle r;
    r = Value(w, 1, 0.5f).OnComplete([&] {
        // Restarting from OnComplete has to win over the automatic kill. Rounds 1 and 2 restart
        // and round 3 lets the tween end: three times 0.5 s fits into the 2 s run.
        if (++rounds < 3) r.Restart();
    });
    Run(2);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(r.IsActive());
}

TEST_F(TweenControl, PauseRewindRestartAndAutoKillOff) {
    float v = 0;
    int starts = 0;
    TweenHandle h = Value(v, 1, 1).SetAutoKill(false).OnStart([&] { ++starts; });
    Run(0.5f);
    h.Pause();
    Run(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    h.Play();
    Run(1);
    EXPECT_FLOAT_EQ(v, 1);
    // With auto kill off, a finished tween keeps its slot and can be used again until Kill() is
    // called.
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    EXPECT_FALSE(h.IsPlaying());

    // Rewind() writes the start value at once and leaves the tween stopped, so the next two frames
    // do not move it.
    h.Rewind();
    EXPECT_FLOAT_EQ(v, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 0);
    h.Restart();
    Run(0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // Restart() counts as a new start, so OnStart has fired twice.
    EXPECT_EQ(starts, 2);

    // Goto() writes the value without waiting for a frame and leaves the tween not playing.
    h.Goto(0.75f);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_FALSE(h.IsPlaying());
    h.Kill();
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenControl, CompleteOnAnEndlessLoopStopsAtTheEndValue) {
    float v = 0;
    bool done = false;
    TweenHandle h = Value(v, 1, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
    // One pass forward and half a pass back, so v is 0.5. An endless tween has no last loop, and
    // Complete() finishes the pass it is in.
    Run(1.5f);
    h.Complete();
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FLOAT_EQ(v, 0); // the backward pass ends on the start
}

TEST_F(TweenControl, KillByTargetTakesOnlyThatTargetsTweens) {
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b");
    GameObject* child = CreateObject("child", &a->transform());
    Tweens::LocalMoveX(a->transform(), 4, 1);
    Tweens::Scale(a->transform(), 2.f, 1);
    Tweens::LocalMoveY(child->transform(), 3, 1);
    TweenHandle other = Tweens::LocalMoveX(b->transform(), 1, 1);
    Run(0.25f);
    EXPECT_TRUE(Tweens::IsTweening(&a->transform()));
    // The move and the scale share this transform as target. Passing true completes them, hence
    // the end values 4 and 2 below.
    EXPECT_EQ(Tweens::Kill(&a->transform(), true), 2);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 4);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 2);
    EXPECT_FALSE(Tweens::IsTweening(&a->transform()));
    EXPECT_TRUE(Tweens::IsTweening(&child->transform()));
    // The parent's own tweens are already gone, so the one counted is the child's.
    EXPECT_EQ(Tweens::KillInChildren(a->transform()), 1);
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenControl, DestroyedTargetsEndTheirTweensSilently) {
    GameObject* go = CreateObject("doomed");
    auto* tint = go->AddComponent<Tinted>();
    Transform& tr = go->transform();

    // Four ties to the same object follow: a transform as target, a component as target, an
    // explicit link on an unrelated float, and a sequence that holds such a tween.
    TweenHandle move = Tweens::LocalMove(tr, Vector3(5), 1).OnUpdate(Note("move update")).OnComplete(Note("move done"));
    TweenHandle color = Tweens::ToColor(*tint, Color::Black(), 1).OnKill(Note("color kill"));
    float v = 0;
    TweenHandle linked = Value(v, 1, 1).SetLink(go).OnComplete(Note("linked done"));
    Sequence seq = Tweens::NewSequence();
    seq.Append(Tweens::Scale(tr, 3.f, 1)).AppendCallback(Note("seq callback")).OnComplete(Note("seq done"));
    Tweens::DelayedCall(0.75f, Note("free call"));
    Run(0.25f);

    Destroy(go);
    rt.Step(0.25f); // still alive during this frame, freed at its end
    // Drops what was logged while the object lived; from here on even OnKill must stay quiet.
    events.clear();
    const float before = v;
    Run(1);
    EXPECT_EQ(events, std::vector<std::string>{"free call"});
    for (TweenHandle h : {move, color, linked, TweenHandle(seq)}) EXPECT_FALSE(h.IsActive());
    EXPECT_FLOAT_EQ(v, before);
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

TEST_F(TweenControl, ATargetFreedBeforeTheFirstUpdateIsNeverRead) {
    // Made and destroyed late in a frame: the object is freed before any tween update.
    bool ran = false;
    int hook = rt.AddHook(Phase::Late, [&] {
        GameObject* go = CreateObject("short-lived");
        Tweens::LocalMoveX(go->transform(), 1, 1).OnStart([&] { ran = true; });
        Tweens::Fade(*go->AddComponent<Tinted>(), 0, 1).OnStart([&] { ran = true; });
        Destroy(go);
    });
    rt.Step(0.25f);
    // Removed after one frame, so that only one short-lived object is made.
    rt.RemoveHook(hook);
    Run(0.5f);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

TEST_F(TweenControl, TweensMadeDuringTheUpdateStartNextFrame) {
    float a = 0, b = 0;
    Value(a, 1, 0.25f).OnComplete([&] { Value(b, 1, 1); });
    rt.Step(0.25f);
    EXPECT_FLOAT_EQ(a, 1);
    // A tween born during the update gets no share of that frame's time.
    EXPECT_FLOAT_EQ(b, 0);
    rt.Step(0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenControl, RandomMixOfControlsFromInsideCallbacksKeepsThePoolSound) {
    // The fixed seed repeats the same mix on each run of a build, so a failure can be reproduced.
    std::mt19937 rng(1234);
    std::vector<TweenHandle> handles;
    // Sized once and never grown, because the tweens keep references to its elements.
    std::vector<float> values(64, 0.f);
    // May return an empty handle or one long dead; the controls have to accept both.
    auto pick = [&]() -> TweenHandle {
        return handles.empty() ? TweenHandle() : handles[rng() % handles.size()];
    };
    auto make = [&] {
        float& v = values[rng() % values.size()];
        // Targets are 0 to 9, durations 0 to 0.3 s and loops -1 to 1. Zero duration can meet
        // endless looping, and the update must still return.
        TweenHandle h = Value(v, float(rng() % 10), float(rng() % 4) * 0.1f).SetLoops(int(rng() % 3) - 1,
                                                                                    LoopType(rng() % 3));
        // Callbacks that reach for other tweens while the update runs.
        switch (rng() % 4) {
        // The handle is captured by value because the vector may reallocate, and mutable allows
        // calls on that copy. The new tween is not in the vector yet, so it cannot pick itself.
        case 0: h.OnComplete([&, o = pick()]() mutable { o.Kill(true); }); break;
        case 1: h.OnUpdate([&, o = pick()]() mutable { o.Restart(); }); break;
        case 2: h.OnStepComplete([&] { Value(values[0], 1, 0.1f); }); break;
        default: break;
        }
        return h;
    };
    for (int round = 0; round < 300; ++round) {
        switch (rng() % 6) {
        case 0:
        case 1: handles.push_back(make()); break;
        case 2: {
            Sequence s = Tweens::NewSequence();
            // The two inner tweens are not stored, so later rounds reach them only through the
            // sequence.
            s.Append(make()).Join(make()).AppendCallback([o = pick()]() mutable { o.Kill(); }).SetLoops(int(rng() % 3));
            handles.push_back(s);
            break;
        }
        case 3: pick().Kill(rng() % 2 == 0); break;
        case 4: pick().Complete(); break;
        // Steps of 0 to 0.2 s, so some frames carry no time and others pass a whole tween.
        default: rt.Step(0.05f * float(rng() % 5)); break;
        }
    }
    Tweens::KillAll();
    // Killed tweens give their slots back during a frame, so one is run before counting.
    rt.Step(0.1f);
    TweenManager& m = Tweens::Manager();
    EXPECT_EQ(m.ActiveCount(), 0);
    // Every slot is back exactly once.
    EXPECT_EQ(m.freeCount(), m.poolSize());
    for (TweenHandle& h : handles) EXPECT_FALSE(h.IsActive());
}
