/*
 * Plays pooled tweens and sequences once a frame from an update hook. Update picks the top-level
 * records, Advance spends the delay, GotoFull walks the loops, and Render eases the time and hands
 * it to a driver or, for a sequence, through RenderSequence and ChildGoto back to GotoFull for
 * each child. Callbacks may kill or restart the tween that runs them, so controls bump its version
 * and the code compares it after each callback before touching the tween again. Killing only marks
 * a record dead; Compact resets it and frees its slot after the pass, so references held further
 * up the call stack stay valid.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/HookOrder.h"
#include "engine/core/Log.h"

namespace engine {

using tween_detail::kNoParent;
using tween_detail::TweenCore;

namespace {
// Gives each manager its own number, so a handle from one manager does not resolve in another even
// when slot and generation match.
uint32_t g_nextUid = 1;

// Maps progress onto the curve's own key range: with keys from 2 to 6, n = 0.5 evaluates the curve
// at 4.
float CurveEase(const AnimationCurve& curve, float n) {
    return curve.Evaluate(curve.startTime() + n * (curve.endTime() - curve.startTime()));
}
} // namespace

TweenManager::TweenManager(Runtime& rt) : rt_(rt), uid_(g_nextUid++) {
    slots_.reserve(256);
    free_.reserve(256);
    active_.reserve(256);
    releaseQueue_.reserve(64);
    hook_ = rt_.AddHook(Phase::Update, [this] {
        const TimeState& t = rt_.time();
        Update(t.deltaTime, t.unscaledDeltaTime);
    }, hook_order::kTweens);
}

TweenManager::~TweenManager() {
    // The hook captures this, so it has to go before the manager does.
    rt_.RemoveHook(hook_);
    // Teardown: no callbacks, the objects they would touch are already gone.
    for (auto& s : slots_) s->DestroyDriver();
}

TweenManager* TweenManager::Live() {
    Runtime* rt = Runtime::Ambient();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

// Death bumps the generation, so a handle to a slot since reused for another tween fails the
// comparison and yields null.
TweenCore* TweenManager::Resolve(const TweenId& id) {
    TweenManager* m = Live();
    if (!m || id.manager != m->uid_ || id.slot >= m->slots_.size()) return nullptr;
    TweenCore* t = m->slots_[id.slot].get();
    return (t->alive && t->generation == id.generation) ? t : nullptr;
}

// ---- Pool ----------------------------------------------------------------------

TweenCore& TweenManager::Acquire() {
    // Records are held by pointer, so a TweenCore& stays valid when slots_ grows because a
    // callback makes new tweens.
    TweenCore* t;
    if (free_.empty()) {
        slots_.push_back(std::make_unique<TweenCore>());
        t = slots_.back().get();
        t->slot = uint32_t(slots_.size() - 1);
        // Room for a usual sequence, so a slot reused for one allocates nothing.
        t->items.reserve(8);
    } else {
        t = slots_[free_.back()].get();
        free_.pop_back();
    }
    t->alive = true;
    active_.push_back(t->slot);
    return *t;
}

TweenCore& TweenManager::CreateTweener() { return Acquire(); }

TweenCore& TweenManager::CreateSequence() {
    TweenCore& t = Acquire();
    t.isSequence = true;
    t.ease = Ease::Linear;
    return t;
}

// Frees a sequence's children first, then rebuilds the record in place, which resets every setting
// and drops its callbacks. Slot and generation are carried over; a generation back at 1 could make
// old handles match again.
void TweenManager::Release(TweenCore& t) {
    for (auto& item : t.items)
        if (!item.isCallback) Release(*slots_[item.child]);
    const uint32_t slot = t.slot, generation = t.generation;
    std::vector<tween_detail::SequenceItem> items = std::move(t.items);
    items.clear(); // keeps its capacity for the next sequence in this slot
    t.DestroyDriver();
    t.~TweenCore();
    new (&t) TweenCore();
    t.slot = slot;
    t.generation = generation;
    t.items = std::move(items);
    free_.push_back(slot);
}

void TweenManager::Compact() {
    needsCompact_ = false;
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        TweenCore& t = *slots_[active_[r]];
        if (t.parent != kNoParent) continue; // nested: its sequence drives (and frees) it
        if (!t.alive) {
            releaseQueue_.push_back(t.slot);
            continue;
        }
        active_[w++] = active_[r];
    }
    active_.resize(w);
    // Released after the scan: freeing a sequence resets its children, which may
    // still stand further down the list.
    for (uint32_t s : releaseQueue_) Release(*slots_[s]);
    releaseQueue_.clear();
}

// Bumping the generation cuts off handles, and bumping the version stops an update of this tween
// that is still on the stack. Driver and callbacks stay in place until Compact, so a callback can
// kill the tween that is running it. Children die with their sequence, without their onKill.
void TweenManager::MarkDead(TweenCore& t) {
    if (!t.alive) return;
    t.alive = false;
    ++t.generation;
    ++t.version;
    needsCompact_ = true;
    for (auto& item : t.items)
        if (!item.isCallback) MarkDead(*slots_[item.child]);
}

void TweenManager::KillNow(TweenCore& t, bool fireOnKill) {
    if (!t.alive) return;
    // Marked dead before onKill runs, so a kill from inside that callback finds the tween dead and
    // cannot fire it twice.
    MarkDead(t);
    if (fireOnKill) Fire(t.onKill);
}

TweenCore& TweenManager::Root(TweenCore& t) {
    TweenCore* r = &t;
    while (r->parent != kNoParent) r = slots_[r->parent].get();
    return *r;
}

// ---- Frame -----------------------------------------------------------------------

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    const size_t n = active_.size(); // tweens made during this pass start next frame
    for (size_t i = 0; i < n; ++i) {
        TweenCore& t = *slots_[active_[i]];
        if (!t.alive || t.parent != kNoParent) continue;
        // Checked before the playing flag, so paused tweens are also dropped when their object
        // dies.
        if (!t.TargetAlive()) {
            KillNow(t, false); // its object is gone: no callback may run
            continue;
        }
        if (!t.playing) continue;
        Advance(t, t.unscaled ? unscaledDelta : scaledDelta);
    }
    if (needsCompact_) Compact();
}

void TweenManager::Advance(TweenCore& t, float dt) {
    if (!t.delayDone) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) return;
        // Time left over from the delay goes into the tween: with a delay of 0.5, 0.48 elapsed and
        // a step of 0.04, it starts 0.02 in.
        dt = t.delayElapsed - t.delay;
        t.delayDone = true;
    }
    const uint32_t v = t.version;
    if (!EnsureStarted(t) || Interrupted(t, v)) return;
    GotoFull(t, double(t.loop) * t.duration + t.pos + dt, true);
}

// The two flags are separate on purpose. Rewind clears only startFired, so a replay fires onStart
// again but keeps the start value first read; ChangeEndValue clears only startedUp, so the start
// is read afresh without another onStart.
bool TweenManager::EnsureStarted(TweenCore& t) {
    if (!t.startedUp) {
        if (t.driver) {
            if (!t.TargetAlive() || !t.driver->Startup(t.relative, t.duration)) {
                // A dead target inside a sequence ends the whole sequence, hence the root.
                KillNow(Root(t), false);
                return false;
            }
            if (t.speedBased) {
                float d = t.driver->Distance();
                // Until here duration holds a speed: a distance of 6 at speed 3 becomes 2 seconds.
                t.duration = t.duration > 0 ? d / t.duration : 0;
            }
        }
        t.startedUp = true;
    }
    if (!t.startFired) {
        t.startFired = true;
        const uint32_t v = t.version;
        Fire(t.onStart);
        if (Interrupted(t, v)) return false;
    }
    return true;
}

// Moves to an absolute time counted over all loops. Forward, it stops at each loop end, so none is
// skipped on a long frame: with duration 1, three loops and a move from 0.9 to 2.3, it renders the
// ends of loops 0 and 1 with a step callback each, then loop 2 at 0.3, and fires onUpdate once.
void TweenManager::GotoFull(TweenCore& t, double target, bool callbacks) {
    const uint32_t v = t.version;
    const int loops = t.EffectiveLoops();
    const float dur = t.duration;
    // The complete flag is set before the callbacks, so a Restart inside onComplete clears it and,
    // through the version, also skips the auto-kill. Nested tweens are not auto-killed, as their
    // sequence may play them again.
    auto finish = [&] {
        t.complete = true;
        if (t.parent == kNoParent) t.playing = false;
        if (callbacks) {
            Fire(t.onUpdate);
            if (Interrupted(t, v)) return;
            Fire(t.onStepComplete);
            if (Interrupted(t, v)) return;
            Fire(t.onComplete);
            if (Interrupted(t, v)) return;
        }
        if (t.parent == kNoParent && t.autoKill) KillNow(t, true);
    };

    // Without a duration there is no time to divide, so this goes straight to the last loop, where
    // Render takes progress as 1. With two yoyo loops that is loop 1, which shows the start value.
    if (dur <= 0) {
        if (t.complete) return;
        t.loop = loops > 0 ? loops - 1 : 0;
        t.pos = 0;
        Render(t, t.loop, 0, callbacks);
        if (!Interrupted(t, v)) finish();
        return;
    }
    const double total = loops < 0 ? std::numeric_limits<double>::infinity() : double(dur) * loops;
    target = std::clamp(target, 0.0, total);
    const double cur = double(t.loop) * dur + t.pos;
    if (target >= cur) {
        if (t.complete) return;
        for (;;) {
            const bool last = loops > 0 && t.loop == loops - 1;
            const double loopEnd = double(t.loop + 1) * dur;
            if (target < loopEnd) {
                t.pos = float(target - double(t.loop) * dur);
                Render(t, t.loop, t.pos, callbacks);
                if (Interrupted(t, v)) return;
                break;
            }
            t.pos = dur;
            Render(t, t.loop, dur, callbacks);
            if (Interrupted(t, v)) return;
            if (last) {
                finish();
                return;
            }
            if (callbacks) {
                Fire(t.onStepComplete);
                if (Interrupted(t, v)) return;
            }
            ++t.loop;
            t.pos = 0;
            FinishLoopWrap(t);
            if (Interrupted(t, v)) return;
        }
    } else {
        // Backward, only the arrival point is rendered and no step callback fires: with duration
        // 2, going from 5 to 3 lands in loop 1 at 1.
        int k = int(std::floor(target / dur));
        if (loops > 0 && k > loops - 1) k = loops - 1;
        t.loop = k;
        t.pos = float(target - double(k) * dur);
        t.complete = false;
        Render(t, k, t.pos, callbacks);
        if (Interrupted(t, v)) return;
    }
    if (callbacks) Fire(t.onUpdate);
}

void TweenManager::FinishLoopWrap(TweenCore& t) {
    // A restarting sequence puts its children back to their starts before the next
    // pass; a yoyo simply plays back from where it is.
    if (t.isSequence && t.loopType != LoopType::Yoyo) {
        RenderSequence(t, t.seqLast, 0, false);
        // From -1, a callback at time 0 counts as crossed again in the next loop.
        t.seqLast = -1;
    }
}

void TweenManager::Render(TweenCore& t, int loop, float pos, bool callbacks) {
    const float dur = t.duration;
    float n = dur > 0 ? pos / dur : 1;
    // Time is mirrored before easing, so the way back retraces the same curve: a quarter into an
    // odd loop, n is 0.75.
    if (t.loopType == LoopType::Yoyo && (loop & 1)) n = 1 - n;
    const float e = t.curve ? CurveEase(*t.curve, n) : EaseValue(t.ease, n, t.easeParam, t.easePeriod);
    if (t.isSequence) {
        const float from = t.seqLast, to = e * dur;
        // Stored before the items run, so a callback that rewinds the sequence has its reset to -1
        // kept.
        t.seqLast = to;
        RenderSequence(t, from, to, callbacks);
    } else if (t.driver) {
        if (!t.TargetAlive()) {
            KillNow(Root(t), false);
            return;
        }
        // Each finished incremental loop adds one whole change: for a value changing by 3, loop 2
        // at p = 0.5 stands 7.5 past the start.
        t.driver->Apply(e, t.loopType == LoopType::Incremental ? loop : 0);
    }
}

void TweenManager::RenderSequence(TweenCore& seq, float from, float to, bool callbacks) {
    const uint32_t v = seq.version;
    const bool forward = to >= from;
    const float lo = forward ? from : to, hi = forward ? to : from;
    const size_t n = seq.items.size();
    for (size_t k = 0; k < n; ++k) {
        // Forward in insertion order, backward in reverse, so later items build on earlier ones.
        const auto& it = seq.items[forward ? k : n - 1 - k];
        // The departure time is excluded, so a callback at 0.5 fires on the step from 0.4 to 0.5
        // and not again from 0.5 to 0.6.
        if (it.isCallback) {
            // Fired when crossed; a callback standing on the arrival time counts as crossed.
            const bool crossed = forward ? (lo < it.start && it.start <= hi) : (lo <= it.start && it.start < hi);
            if (!callbacks || !crossed) continue;
            Fire(it.callback);
        } else {
            // An item that ended within this step is still visited, or it would stop short of its
            // end. With start 1 and span 0.5, a step from 1.4 to 1.7 clamps 0.7 to 0.5, which
            // completes the child.
            if (it.start > hi || it.start + it.span < lo) continue;
            ChildGoto(*slots_[it.child], std::clamp(to - it.start, 0.f, it.span), callbacks);
        }
        if (Interrupted(seq, v)) return;
    }
}

// Nested tweens never pass through Advance, so their delay is taken off here. The child reads its
// start value when playback first gets past that delay, so it picks up where earlier items left
// the object.
void TweenManager::ChildGoto(TweenCore& child, float localTime, bool callbacks) {
    if (!child.alive) return;
    const float inner = localTime - child.delay;
    if (inner < 0) {
        // Back inside its delay: show the start again, if it ever moved.
        if (child.startedUp) GotoFull(child, 0, callbacks);
        return;
    }
    if (!EnsureStarted(child)) return;
    GotoFull(child, inner, callbacks);
}

// ---- Control ------------------------------------------------------------------------

void TweenManager::Kill(TweenCore& t, bool complete) {
    if (!t.alive || t.parent != kNoParent) return;
    // If completing already auto-killed the tween, KillNow returns at once and onKill has run only
    // once.
    if (complete) Complete(t);
    KillNow(t, true);
}

void TweenManager::Complete(TweenCore& t) {
    if (!t.alive || t.parent != kNoParent || t.complete) return;
    const uint32_t v = ++t.version;
    t.delayDone = true;
    if (!EnsureStarted(t) || Interrupted(t, v)) return;
    if (t.loops >= 0) {
        GotoFull(t, double(t.duration) * t.loops, true);
        return;
    }
    // Endless: finish the loop being played and stop there.
    t.pos = t.duration;
    Render(t, t.loop, t.duration, true);
    if (Interrupted(t, v)) return;
    t.complete = true;
    t.playing = false;
    Fire(t.onUpdate);
    if (Interrupted(t, v)) return;
    Fire(t.onComplete);
    if (Interrupted(t, v)) return;
    if (t.autoKill) KillNow(t, true);
}

void TweenManager::Restart(TweenCore& t, bool includeDelay) {
    if (!t.alive || t.parent != kNoParent) return;
    Rewind(t);
    // Rewind renders the start, which can find the target dead and kill the tween.
    if (!t.alive) return;
    if (!includeDelay) t.delayDone = true;
    t.playing = true;
}

void TweenManager::ChangeEndValue(TweenCore& t, const Vector3& end) {
    // A speed-based tween has turned its speed into a duration already.
    if (!t.alive || t.parent != kNoParent || t.speedBased || !t.driver || !t.driver->Retarget(end)) return;
    // Stops a finish still running when this is called from onComplete, so the tween is not
    // auto-killed.
    ++t.version;
    t.startedUp = false;
    t.loop = 0;
    t.pos = 0;
    t.complete = false;
    t.delayDone = true;
    t.playing = true;
}

void TweenManager::Rewind(TweenCore& t) {
    if (!t.alive || t.parent != kNoParent) return;
    const uint32_t v = ++t.version;
    if (t.startedUp) {
        GotoFull(t, 0, false);
        if (Interrupted(t, v)) return;
    }
    // Reset after the render above, which leaves seqLast at the time it drew.
    t.seqLast = -1;
    t.loop = 0;
    t.pos = 0;
    t.complete = false;
    t.delayDone = t.delay <= 0;
    t.delayElapsed = 0;
    t.startFired = false;
    t.playing = false;
}

void TweenManager::Goto(TweenCore& t, float time, bool andPlay) {
    if (!t.alive || t.parent != kNoParent) return;
    const uint32_t v = ++t.version;
    t.delayDone = true;
    if (!EnsureStarted(t) || Interrupted(t, v)) return;
    // A time at or past the end completes the tween, so with auto-kill on it dies here and its
    // onKill runs.
    GotoFull(t, std::max(0.f, time), false);
    if (!Interrupted(t, v)) t.playing = andPlay && !t.complete;
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // Null is what tweens without a target hold, so it must not match them.
    if (!target) return 0;
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenCore& t = *slots_[active_[i]];
        if (t.alive && t.parent == kNoParent && t.target == target) {
            Kill(t, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenCore& t = *slots_[active_[i]];
        if (t.alive && t.parent == kNoParent) {
            Kill(t, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::CountTarget(const void* target) const {
    int n = 0;
    for (uint32_t s : active_) {
        const TweenCore& t = *slots_[s];
        n += (t.alive && t.parent == kNoParent && t.target == target) ? 1 : 0;
    }
    return n;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (uint32_t s : active_) n += (slots_[s]->alive && slots_[s]->parent == kNoParent) ? 1 : 0;
    return n;
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (uint32_t s : active_) {
        const TweenCore& t = *slots_[s];
        n += (t.alive && t.parent == kNoParent && t.playing) ? 1 : 0;
    }
    return n;
}

// ---- Sequences -----------------------------------------------------------------------

namespace {
// The item list is fixed once playback starts: RenderSequence keeps a reference into it while
// callbacks run, and a push_back could move the items.
bool Buildable(const TweenCore& seq) {
    if (seq.alive && seq.isSequence && !seq.startedUp && seq.parent == kNoParent) return true;
    Log::Warning("Tween sequence: items can only be added to a live sequence that has not started and is not nested");
    return false;
}
} // namespace

bool TweenManager::SequenceInsert(TweenCore& seq, float at, TweenCore& child, bool setJoinPoint) {
    if (!Buildable(seq)) return false;
    if (&child == &seq || !child.alive || child.parent != kNoParent || child.startedUp) {
        Log::Warning("Tween sequence: a tween can be nested once, before it starts");
        return false;
    }
    if (child.speedBased) {
        Log::Warning("Tween sequence: a nested tween cannot be speed-based; its duration is taken as seconds");
        child.speedBased = false;
    }
    at = std::max(0.f, at);
    child.parent = seq.slot;
    child.playing = true;
    needsCompact_ = true;
    // The span is fixed now: a delay of 0.5 and two loops of 1 second give 2.5. Later changes to
    // the child's delay or loops do not reach the item, and this is why a speed, whose duration is
    // known only at startup, is refused above.
    const float span = child.Span();
    seq.items.push_back({at, span, child.slot, false, {}});
    if (setJoinPoint) seq.lastStart = at;
    seq.duration = std::max(seq.duration, at + span);
    return true;
}

// Leaves lastStart alone, so a later join still lines up with the last tween and not with this
// callback.
bool TweenManager::SequenceCallback(TweenCore& seq, float at, Callback fn) {
    if (!Buildable(seq) || !fn) return false;
    at = std::max(0.f, at);
    seq.items.push_back({at, 0, 0, true, std::move(fn)});
    seq.duration = std::max(seq.duration, at);
    return true;
}

bool TweenManager::SequenceAppendInterval(TweenCore& seq, float seconds) {
    if (!Buildable(seq)) return false;
    // An interval is no item, only extra length, so one at the end keeps the sequence running that
    // much longer.
    seq.duration += std::max(0.f, seconds);
    return true;
}

bool TweenManager::SequencePrependInterval(TweenCore& seq, float seconds) {
    if (!Buildable(seq)) return false;
    seconds = std::max(0.f, seconds);
    for (auto& it : seq.items) it.start += seconds;
    // The join point shifts along with the items, so a later join still meets the same one: items
    // at 0 and 1 move to 0.5 and 1.5 for an interval of 0.5.
    seq.lastStart += seconds;
    seq.duration += seconds;
    return true;
}

} // namespace engine
