#pragma once
// The runtime's tweens: a pool of tween records ticked once a frame in the update
// phase (after component updates and async continuations). Made on first use with
// rt.Service<TweenManager>(); game code goes through Tweens (Tween.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// A weak handle: slot and generation in the pool plus the pool's own id, so a handle
// kept past its tween (or its runtime) answers "not active" and ignores every call.
struct TweenId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t manager = 0;
    bool operator==(const TweenId&) const = default;
};

class TweenManager : public RuntimeService {
public:
    explicit TweenManager(Runtime& rt);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // For the static Tweens calls and the handles alone (values that carry no
    // runtime): the running runtime's manager, or null when none was made. Code
    // with an object takes obj.runtime().Service<TweenManager>().
    static TweenManager* Live();
    // Live record of a handle, or null.
    static tween_detail::TweenCore* Resolve(const TweenId& id);

    // Advances every playing top-level tween; the frame hook calls it.
    void Update(float scaledDelta, float unscaledDelta);

    // New records. The caller fills in the driver and settings before the next update.
    tween_detail::TweenCore& CreateTweener();
    tween_detail::TweenCore& CreateSequence();
    TweenId IdOf(const tween_detail::TweenCore& t) const { return {t.slot, t.generation, uid_}; }

    // Control (no-ops on nested tweens, which their sequence drives).
    void Kill(tween_detail::TweenCore& t, bool complete);
    void Complete(tween_detail::TweenCore& t);
    void Restart(tween_detail::TweenCore& t, bool includeDelay = true);
    void Rewind(tween_detail::TweenCore& t);
    void Goto(tween_detail::TweenCore& t, float time, bool andPlay);
    // Starts again from the current value towards `end`, same duration and settings.
    void ChangeEndValue(tween_detail::TweenCore& t, const Vector3& end);
    // Kills every top-level tween whose target is `target`; returns how many.
    int KillTarget(const void* target, bool complete);
    int KillAll(bool complete = false);
    // Live top-level tweens on a target.
    int CountTarget(const void* target) const;
    int ActiveCount() const;
    int PlayingCount() const;
    size_t poolSize() const { return slots_.size(); }
    size_t freeCount() const { return free_.size(); }

    // Sequence building; false (with a warning) when the child cannot be nested.
    bool SequenceInsert(tween_detail::TweenCore& seq, float at, tween_detail::TweenCore& child, bool setJoinPoint);
    bool SequenceCallback(tween_detail::TweenCore& seq, float at, Callback fn);
    bool SequenceAppendInterval(tween_detail::TweenCore& seq, float seconds);
    bool SequencePrependInterval(tween_detail::TweenCore& seq, float seconds);

    tween_detail::TweenCore* At(uint32_t slot) { return slot < slots_.size() ? slots_[slot].get() : nullptr; }

private:
    using Core = tween_detail::TweenCore;
    Core& Acquire();
    void Release(Core& t);
    void Compact();
    void Advance(Core& t, float dt);
    bool EnsureStarted(Core& t);
    // Moves a started tween to `target` seconds of its loops (delay excluded).
    void GotoFull(Core& t, double target, bool callbacks);
    void Render(Core& t, int loop, float pos, bool callbacks);
    void RenderSequence(Core& seq, float from, float to, bool callbacks);
    void ChildGoto(Core& child, float localTime, bool callbacks);
    void FinishLoopWrap(Core& t);
    void KillNow(Core& t, bool fireOnKill);
    void MarkDead(Core& t);
    Core& Root(Core& t);
    bool Interrupted(const Core& t, uint32_t version) const { return !t.alive || t.version != version; }
    static void Fire(const Callback& fn) {
        if (fn) fn();
    }

    Runtime& rt_;
    int hook_ = 0;
    uint32_t uid_;
    std::vector<std::unique_ptr<Core>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_; // top-level tweens in creation order
    std::vector<uint32_t> releaseQueue_;
    bool needsCompact_ = false;
};

} // namespace engine
