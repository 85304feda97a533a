/*
 * Tests how a sequence lays tweens, gaps and callbacks on one timeline and plays them. The tests
 * build a sequence, let time pass with Run() or a single Step(), then read the driven values and
 * the notes collected in events. Times of successive Run() calls add up, so a check holds for the
 * total since the sequence began. Many of these totals land exactly on an item's border, where an
 * early or late callback would show.
 */
#include "engine/core/Log.h"
#include "tests/tween/TweenFixture.h"

using namespace engine;
using tween_test::TweenFixture;

using TweenSequence = TweenFixture;

TEST_F(TweenSequence, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Value(a, 1, 1))            // [0, 1]
        .Join(Value(b, 1, 0.5f))        // [0, 0.5]
        .AppendInterval(0.5f)           // to 1.5
        .Append(Value(c, 1, 1))         // [1.5, 2.5]
        .Insert(0.25f, Value(d, 1, 0.5f)) // [0.25, 0.75]
        .InsertCallback(1.25f, Note("at 1.25"))
        .AppendCallback(Note("at end"))
        .OnComplete(Note("complete"));
    // The last appended tween ends at 2.5; the inserted items end earlier and do not lengthen the
    // sequence.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    // Here d, which began at 0.25, is halfway through its 0.5 s.
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_FLOAT_EQ(c, 0);
    Run(0.5f);
    EXPECT_TRUE(events.empty());
    Run(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"at 1.25"});
    EXPECT_FLOAT_EQ(c, 0);
    Run(0.75f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(c, 1);
    // The callback at the very end comes before the completion of the sequence itself.
    EXPECT_EQ(events, (std::vector<std::string>{"at 1.25", "at end", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, PrependIntervalAndSequenceDelayShiftEverything) {
    float a = 0;
    Sequence s = Tweens::NewSequence();
    // The interval moves what is already there, callback included, to 0.5. The delay adds another
    // 0.5, so the note is due after 1 s, just as a begins to move.
    s.Append(Value(a, 1, 1)).InsertCallback(0, Note("first")).PrependInterval(0.5f).SetDelay(0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenSequence, LaterItemsReadTheirStartWhenReached) {
    GameObject* go = CreateObject("mover");
    Transform& tr = go->transform();
    Sequence s = Tweens::NewSequence();
    // The relative move must read its start once the first has finished: from 1 it goes to 2 and
    // stands at 1.5 after 0.75 s. A start read at creation would be 0.
    s.Append(Tweens::LocalMoveX(tr, 1, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(tr, 1, 0.5f).SetRelative().SetEase(Ease::Linear));
    Run(0.75f);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 1.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2);

    // One frame longer than the whole sequence still passes through every item in order.
    tr.SetLocalPosition(Vector3(0));
    Sequence t = Tweens::NewSequence();
    t.Append(Tweens::LocalMoveX(tr, 1, 0.1f)).Append(Tweens::LocalMoveX(tr, 1, 0.1f).SetRelative());
    rt.Step(0.25f);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2);
}

TEST_F(TweenSequence, RestartLoopsResetChildrenAndRepeatCallbacks) {
    float a = 0;
    int innerDone = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Value(a, 1, 0.5f)).AppendCallback([&] { ++innerDone; });
    Sequence outer = Tweens::NewSequence();
    outer.AppendInterval(0.5f).Append(inner).InsertCallback(0, Note("loop start")).SetLoops(2, LoopType::Restart);
    // One pass is the 0.5 s gap plus the 0.5 s inner sequence; the two loops play for 2 s.
    EXPECT_FLOAT_EQ(outer.Duration(false), 1);

    Run(0.75f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(0.5f); // 0.25 s into the second loop: back in the interval, child at its start
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_EQ(innerDone, 1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(innerDone, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"loop start", "loop start"}));
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenSequence, YoyoPlaysBackAndCrossesCallbacksBothWays) {
    float a = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Value(a, 1, 1)).InsertCallback(0.5f, Note("half")).SetLoops(-1, LoopType::Yoyo);
    // 0.25 s into the way back, so 1 - 0.25. The callback was passed once, going forward.
    Run(1.25f);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_EQ(events.size(), 1u);
    Run(0.25f); // back at the callback's time
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(events.size(), 2u);
    // Landing on the callback's time has fired it already; moving on from there must not fire it
    // again.
    Run(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(events.size(), 2u);
    // 2.25 s in all: 0.25 s into the third pass, still short of the callback.
    Run(0.5f); // forward again
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(TweenSequence, NestedTweensKeepTheirDelayAndLoops) {
    float a = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Value(a, 1, 0.5f).SetDelay(0.25f).SetLoops(2, LoopType::Yoyo)).AppendCallback(Note("end"));
    // The delay counts once and the loops in full: 0.25 + 2 * 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f); // on the way back
    EXPECT_TRUE(events.empty());
    Run(0.25f);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_EQ(events, std::vector<std::string>{"end"});
}

TEST_F(TweenSequence, NestingRules) {
    LogCapture log(LogLevel::Warning);
    float a = 0, b = 0;
    TweenHandle child = Value(a, 1, 1);
    Sequence s = Tweens::NewSequence();
    s.Append(child);
    // A nested tween is driven by its sequence only.
    child.Pause();
    child.Kill();
    EXPECT_TRUE(child.IsActive());
    // A tween cannot sit in two sequences, nor can a started sequence take items.
    Sequence other = Tweens::NewSequence();
    other.Append(child);
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    Run(0.5f);
    // Halfway as if nothing had happened: neither Pause nor Kill stopped the child.
    EXPECT_FLOAT_EQ(a, 0.5f);
    s.Append(Value(b, 1, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    // Exactly two warnings over all the calls above, the ignored ones and the refused ones
    // together.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    Run(0.5f);
    EXPECT_FALSE(child.IsActive()); // died with its sequence
}

TEST_F(TweenSequence, EaseOnTheSequenceWarpsItsWholeTimeline) {
    float a = 0;
    Sequence s = Tweens::NewSequence();
    // The ease turns half of the time into 0.5^2 = 0.25 of the timeline, and the child is placed
    // there.
    s.Append(Value(a, 1, 1)).SetEase(Ease::InQuad);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.25f);
}
