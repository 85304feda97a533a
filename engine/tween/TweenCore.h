#pragma once
// Internals of the tween pool: one TweenCore per tween or sequence, reused after the
// tween dies. Game code never holds these; it holds a TweenHandle.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/InlineFunction.h"
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

// Restart jumps back to the start, Yoyo plays back and forth, Incremental carries on
// from where the last loop ended (a sequence treats it as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

namespace tween_detail {

// What a tweener animates. The manager eases the time; the driver turns eased
// progress into a value and writes it.
class Driver {
public:
    virtual ~Driver() = default;
    // Reads the start value and works out the end. False when the target is gone.
    virtual bool Startup(bool relative, float duration) = 0;
    // Writes the value at eased progress p (0..1, beyond for overshooting eases);
    // `increments` is the number of finished loops of an Incremental loop.
    virtual void Apply(float p, int increments) = 0;
    // Size of the change, for speed-based durations.
    virtual float Distance() const = 0;
    // Takes a new end value for the next Startup; false when the driver cannot.
    virtual bool Retarget(const Vector3&) { return false; }
};

struct SequenceItem {
    float start = 0;
    float span = 0;
    uint32_t child = 0; // slot of a nested tween
    bool isCallback = false;
    Callback callback;
};

constexpr uint32_t kNoParent = 0xffffffffu;

struct TweenCore {
    static constexpr size_t kDriverBytes = 256;

    // Identity
    uint32_t slot = 0;
    uint32_t generation = 1;
    uint32_t parent = kNoParent;
    bool isSequence = false;
    bool alive = false;

    // Settings
    float duration = 0;
    float delay = 0;
    int loops = 1; // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float easeParam = -1;
    float easePeriod = 0;
    std::shared_ptr<const AnimationCurve> curve;
    bool unscaled = false;
    bool relative = false;
    bool speedBased = false;
    bool autoKill = true;
    const void* target = nullptr;
    LifeRef targetLife; // the animated object: a tween never writes to a dead target
    LifeRef link;       // extra object the tween dies with

    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State
    bool playing = true;
    bool delayDone = false;
    bool startedUp = false;
    bool startFired = false;
    bool complete = false;
    float delayElapsed = 0;
    int loop = 0;      // loop being played
    float pos = 0;     // time within that loop
    uint32_t version = 0; // bumped by every outside control, so a callback that
                          // restarts or kills its own tween stops the running update

    // Sequence
    std::vector<SequenceItem> items;
    float seqLast = -1; // last rendered local time; -1 before the first render of a loop
    float lastStart = 0;

    // Tweener
    Driver* driver = nullptr;
    alignas(std::max_align_t) unsigned char storage[kDriverBytes];

    template <class D, class... A>
    D& Emplace(A&&... args) {
        static_assert(sizeof(D) <= kDriverBytes, "tween driver too large for the pooled slot");
        static_assert(alignof(D) <= alignof(std::max_align_t));
        DestroyDriver();
        D* d = new (storage) D(std::forward<A>(args)...);
        driver = d;
        return *d;
    }
    void DestroyDriver() {
        if (driver) {
            driver->~Driver();
            driver = nullptr;
        }
    }
    bool TargetAlive() const { return targetLife.Alive() && link.Alive(); }
    int EffectiveLoops() const { return (loops < 0 && parent != kNoParent) ? 1 : loops; }
    float Span() const {
        int l = loops < 0 ? 1 : loops;
        return delay + duration * float(l);
    }
};

} // namespace tween_detail
} // namespace engine
