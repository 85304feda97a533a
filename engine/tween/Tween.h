#pragma once
// Tweens: values animated over time on the frame loop.
//
//   TweenHandle h = Tweens::LocalMoveX(tr, 2.f, 0.35f).SetEase(Ease::InOutQuad).OnComplete([] {...});
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(tr, 1.2f, 0.2f)).Join(Tweens::Fade(image, 0, 0.2f)).AppendCallback([] {...});
//
// A tween starts on the first tween update after it is made (it reads its start value
// then, after its delay), so settings chained in the same frame apply. Handles are weak:
// a handle kept after its tween ended does nothing. Tweens on a transform (and on any
// engine Object passed to the generic shortcuts) die silently with it; SetLink binds a
// tween to one more object. Callbacks that touch other objects need SetLink to them.
// A sequence dies silently when the target of any tween in it dies.
//
// Tweens advance in the frame's update phase, after component updates and async steps;
// one made during that pass (in a tween callback) starts the next frame. Defaults: ease
// OutQuad (Linear for sequences and delayed calls), one loop, scaled time, auto-kill.
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;
class GameObject;

enum class RotateMode {
    Fast,          // shortest way to the end rotation
    FastBeyond360, // Euler angles interpolated, so 360 spins a full turn
    WorldAxisAdd,  // adds the angles about the world (parent) axes
    LocalAxisAdd,  // adds the angles about the object's own axes
};

enum class PathType { Linear, CatmullRom };

// Fluent settings and control shared by tweens and sequences.
template <class Self>
class TweenControls {
public:
    TweenId id() const { return id_; }
    bool IsActive() const { return Core() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const {
        auto* c = Core();
        if (!c) return false;
        auto* r = RootOf(c);
        return r->playing && !r->complete;
    }
    bool IsComplete() const {
        auto* c = Core();
        return c && c->complete;
    }
    // Duration of one loop (or of all loops); speed-based tweens know it once started.
    float Duration(bool includeLoops = true) const {
        auto* c = Core();
        if (!c) return 0;
        return includeLoops && c->loops > 0 ? c->duration * float(c->loops) : c->duration;
    }
    float Elapsed(bool includeLoops = true) const {
        auto* c = Core();
        if (!c) return 0;
        return includeLoops ? float(c->loop) * c->duration + c->pos : c->pos;
    }
    int CompletedLoops() const {
        auto* c = Core();
        return c ? (c->complete ? c->loop + 1 : c->loop) : 0;
    }

    // Ignored once the tween has started.
    Self& SetDelay(float seconds) {
        return Set([&](auto& c) {
            if (c.startedUp) return;
            c.delay = seconds > 0 ? seconds : 0;
            c.delayDone = false;
        });
    }
    // loops: -1 plays for ever (once inside a sequence); 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Set([&](auto& c) {
            c.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            c.loopType = type;
        });
    }
    Self& SetEase(Ease ease) { return Set([&](auto& c) { c.ease = ease; c.easeParam = -1; c.easePeriod = 0; c.curve.reset(); }); }
    // Back: overshoot. Elastic: amplitude and period.
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0) {
        return Set([&](auto& c) { c.ease = ease; c.easeParam = overshootOrAmplitude; c.easePeriod = period; c.curve.reset(); });
    }
    // The curve's key range is the tween's time; its value is the eased progress.
    Self& SetEase(const AnimationCurve& curve) { return SetEase(std::make_shared<const AnimationCurve>(curve)); }
    Self& SetEase(std::shared_ptr<const AnimationCurve> curve) { return Set([&](auto& c) { c.curve = std::move(curve); }); }
    // True: runs on unscaled time (menus while the game is paused or slowed).
    Self& SetUpdate(bool unscaled) { return Set([&](auto& c) { c.unscaled = unscaled; }); }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) { return Set([&](auto& c) { c.relative = relative; }); }
    // The duration is read as a speed in units per second.
    Self& SetSpeedBased(bool speedBased = true) { return Set([&](auto& c) { c.speedBased = speedBased; }); }
    // False keeps the tween after it completes (for Restart/Rewind); kill it yourself.
    Self& SetAutoKill(bool autoKill) { return Set([&](auto& c) { c.autoKill = autoKill; }); }
    Self& SetLink(const Object* object) { return Set([&](auto& c) { c.link = LifeRef(object); }); }
    Self& SetLink(const Object& object) { return SetLink(&object); }
    // Key for Tweens::Kill(target).
    Self& SetTarget(const void* target) { return Set([&](auto& c) { c.target = target; }); }

    Self& OnStart(Callback fn) { return Set([&](auto& c) { c.onStart = std::move(fn); }); }
    Self& OnUpdate(Callback fn) { return Set([&](auto& c) { c.onUpdate = std::move(fn); }); }
    Self& OnStepComplete(Callback fn) { return Set([&](auto& c) { c.onStepComplete = std::move(fn); }); }
    Self& OnComplete(Callback fn) { return Set([&](auto& c) { c.onComplete = std::move(fn); }); }
    Self& OnKill(Callback fn) { return Set([&](auto& c) { c.onKill = std::move(fn); }); }

    // complete: jump to the end first (OnComplete runs), then OnKill.
    void Kill(bool complete = false) { Do([&](auto& m, auto& c) { m.Kill(c, complete); }); }
    void Complete() { Do([](auto& m, auto& c) { m.Complete(c); }); }
    void Pause() { Do([](auto&, auto& c) { if (c.parent == tween_detail::kNoParent) c.playing = false; }); }
    void Play() { Do([](auto&, auto& c) { if (c.parent == tween_detail::kNoParent && !c.complete) c.playing = true; }); }
    void TogglePause() { IsPlaying() ? Pause() : Play(); }
    void Restart(bool includeDelay = true) { Do([&](auto& m, auto& c) { m.Restart(c, includeDelay); }); }
    // Back to the start values, paused.
    void Rewind() { Do([](auto& m, auto& c) { m.Rewind(c); }); }
    // Shows the state at `seconds` of its loops (delay excluded), without sequence callbacks.
    void Goto(float seconds, bool andPlay = false) { Do([&](auto& m, auto& c) { m.Goto(c, seconds, andPlay); }); }

protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : id_(id) {}
    tween_detail::TweenCore* Core() const { return TweenManager::Resolve(id_); }
    static tween_detail::TweenCore* RootOf(tween_detail::TweenCore* c) {
        auto* m = TweenManager::Live();
        while (c->parent != tween_detail::kNoParent) c = m->At(c->parent);
        return c;
    }
    template <class F>
    Self& Set(F&& f) {
        if (auto* c = Core()) f(*c);
        return static_cast<Self&>(*this);
    }
    template <class F>
    void Do(F&& f) {
        if (auto* c = Core()) f(*TweenManager::Live(), *c);
    }
    TweenId id_;
};

class TweenHandle : public TweenControls<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : TweenControls(id) {}
    bool operator==(const TweenHandle& o) const { return id_ == o.id_; }
    // Plays again from the current value towards `end` (transform moves, scales and
    // rotations), reusing the record instead of killing it and making a new one; a
    // completed tween kept with SetAutoKill(false) starts again. No-op otherwise.
    TweenHandle& ChangeEndValue(const Vector3& end) {
        Do([&](auto& m, auto& c) { m.ChangeEndValue(c, end); });
        return *this;
    }
};

class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControls(id) {}
    operator TweenHandle() const { return TweenHandle(id_); }

    // Items go in before the sequence starts (the frame it is made). A nested tween is
    // driven by its sequence: its own Kill/Pause/Play calls do nothing.
    Sequence& Append(const TweenHandle& tween);
    // Starts with the last appended or inserted item.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float at, const TweenHandle& tween);
    Sequence& AppendCallback(Callback fn);
    Sequence& InsertCallback(float at, Callback fn);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
};

namespace tween_detail {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
                     std::same_as<T, Vector4> || std::same_as<T, Color> || std::same_as<T, Quaternion>;

inline Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

inline float Magnitude(float v) { return v < 0 ? -v : v; }
template <class V>
    requires(!std::same_as<V, float> && !std::same_as<V, Color>)
float Magnitude(const V& v) { return glm::length(v); }
inline float Magnitude(const Color& c) { return glm::length(c.ToVec4()); }

// A value read and written through a getter and a setter, both stored once.
template <TweenValue T>
class ValueDriver final : public Driver {
public:
    ValueDriver(InlineFunction<T()> get, InlineFunction<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    bool Startup(bool relative, float) override {
        start_ = get_();
        if constexpr (std::same_as<T, Quaternion>) {
            if (relative) end_ = start_ * end_;
        } else {
            if (relative) end_ = start_ + end_;
            change_ = end_ - start_;
        }
        return true;
    }
    void Apply(float p, int increments) override {
        if constexpr (std::same_as<T, Quaternion>) {
            set_(glm::slerp(start_, end_, p));
        } else {
            set_(start_ + change_ * (p + float(increments)));
        }
    }
    float Distance() const override {
        if constexpr (std::same_as<T, Quaternion>) {
            return glm::degrees(glm::angle(glm::inverse(start_) * end_));
        } else {
            return Magnitude(change_);
        }
    }

private:
    InlineFunction<T()> get_;
    InlineFunction<void(T)> set_;
    T start_{}, end_{}, change_{};
};

TweenCore& NewTween(float duration, const void* target, const Object* life);

template <class T>
concept ColorTarget = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept AlphaTarget = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept FillTarget = requires(T& t, float a) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(a);
};

// Public fields, as on rect transforms and canvas groups.
template <class T>
concept AlphaField = requires(T& t) { requires std::same_as<std::remove_cvref_t<decltype(t.alpha)>, float>; };
template <class T>
concept AnchoredTarget = requires(T& t, Vector2 v, float f) {
    { t.anchoredPosition() } -> std::convertible_to<Vector2>;
    t.SetAnchoredPosition(v);
    t.SetAnchoredPosition(0, f);
};
template <class T>
concept SizedTarget = requires(T& t, Vector2 v) {
    { t.sizeDelta() } -> std::convertible_to<Vector2>;
    t.SetSizeDelta(v);
};
template <class T>
concept VolumeTarget = requires(T& t, float v) {
    { t.volume() } -> std::convertible_to<float>;
    t.SetVolume(v);
};

template <class T>
const Object* LifeOf(T& target) {
    if constexpr (std::is_base_of_v<Object, T>) return &target;
    else return nullptr;
}

template <TweenValue V>
TweenHandle ValueTween(InlineFunction<V()> get, InlineFunction<void(V)> set, V end, float duration,
                       const void* target, const Object* life) {
    TweenCore& c = NewTween(duration, target, life);
    c.Emplace<ValueDriver<V>>(std::move(get), std::move(set), end);
    return TweenHandle(TweenManager::Live()->IdOf(c));
}

} // namespace tween_detail

class Tweens {
public:
    static TweenManager& Manager();

    // Any value through a getter and a setter; T is float, Vector2/3/4, Color or Quaternion.
    template <class T, class G, class S>
        requires tween_detail::TweenValue<T>
    static TweenHandle To(G&& getter, S&& setter, const T& endValue, float duration) {
        return tween_detail::ValueTween<T>(InlineFunction<T()>(std::forward<G>(getter)),
                                           InlineFunction<void(T)>(std::forward<S>(setter)), endValue, duration,
                                           nullptr, nullptr);
    }

    static Sequence NewSequence();
    // Runs fn once after `seconds`; kill the handle to cancel.
    static TweenHandle DelayedCall(float seconds, Callback fn, bool unscaled = false);

    // Kill every top-level tween whose target is `target` (a transform for its
    // shortcuts, the object for the generic ones). Returns how many.
    static int Kill(const void* target, bool complete = false);
    // The same for a transform and all its descendants.
    static int KillInChildren(Transform& root, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);

    // Transform shortcuts; all are linked to the transform and use it as target.
    static TweenHandle Move(Transform& t, const Vector3& to, float duration);
    static TweenHandle MoveX(Transform& t, float to, float duration);
    static TweenHandle MoveY(Transform& t, float to, float duration);
    static TweenHandle MoveZ(Transform& t, float to, float duration);
    static TweenHandle LocalMove(Transform& t, const Vector3& to, float duration);
    static TweenHandle LocalMoveX(Transform& t, float to, float duration);
    static TweenHandle LocalMoveY(Transform& t, float to, float duration);
    static TweenHandle LocalMoveZ(Transform& t, float to, float duration);
    // Arcs `numJumps` times up to `jumpPower` above the straight line to the end.
    static TweenHandle Jump(Transform& t, const Vector3& to, float jumpPower, int numJumps, float duration);
    static TweenHandle LocalJump(Transform& t, const Vector3& to, float jumpPower, int numJumps, float duration);
    static TweenHandle Scale(Transform& t, float to, float duration);
    static TweenHandle Scale(Transform& t, const Vector3& to, float duration);
    static TweenHandle ScaleX(Transform& t, float to, float duration);
    static TweenHandle ScaleY(Transform& t, float to, float duration);
    static TweenHandle ScaleZ(Transform& t, float to, float duration);
    static TweenHandle Rotate(Transform& t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle RotateQuaternion(Transform& t, const Quaternion& to, float duration);
    static TweenHandle LocalRotateQuaternion(Transform& t, const Quaternion& to, float duration);
    // Punches swing away by `punch` and settle back on the start: `vibrato` swings,
    // `elasticity` 0..1 how far each swings past the start the other way.
    static TweenHandle PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
    static TweenHandle PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
    static TweenHandle PunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
    // Shakes jitter around the start and end on it: about `vibrato` moves per second,
    // each turned up to `randomness` degrees away from the reverse of the last one;
    // fadeOut shrinks them towards the end. Random draws come from the runtime's engine::Random.
    static TweenHandle ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    // Through the waypoints from the current position, at an even speed along the path.
    static TweenHandle Path(Transform& t, std::span<const Vector3> waypoints, float duration,
                            PathType type = PathType::Linear);
    static TweenHandle LocalPath(Transform& t, std::span<const Vector3> waypoints, float duration,
                                 PathType type = PathType::Linear);
    static TweenHandle Path(Transform& t, std::initializer_list<Vector3> waypoints, float duration,
                            PathType type = PathType::Linear) {
        return Path(t, std::span<const Vector3>(waypoints.begin(), waypoints.size()), duration, type);
    }
    static TweenHandle LocalPath(Transform& t, std::initializer_list<Vector3> waypoints, float duration,
                                 PathType type = PathType::Linear) {
        return LocalPath(t, std::span<const Vector3>(waypoints.begin(), waypoints.size()), duration, type);
    }

    // Anything with `Color color()` and `SetColor(Color)`.
    template <tween_detail::ColorTarget T>
    static TweenHandle ToColor(T& target, const Color& to, float duration) {
        T* p = &target;
        return tween_detail::ValueTween<Color>([p] { return Color(p->color()); }, [p](Color c) { p->SetColor(c); }, to,
                                               duration, p, tween_detail::LifeOf(target));
    }
    // `alpha()/SetAlpha`, a public `float alpha` (a canvas group), or the colour's alpha.
    template <class T>
        requires tween_detail::ColorTarget<T> || tween_detail::AlphaTarget<T> || tween_detail::AlphaField<T>
    static TweenHandle Fade(T& target, float to, float duration) {
        T* p = &target;
        const Object* life = tween_detail::LifeOf(target);
        if constexpr (tween_detail::AlphaTarget<T>) {
            return Float([p] { return float(p->alpha()); }, [p](float a) { p->SetAlpha(a); }, to, duration, p, life);
        } else if constexpr (tween_detail::AlphaField<T>) {
            return Float([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, to, duration, p, life);
        } else {
            return Float([p] { return Color(p->color()).a; },
                         [p](float a) {
                             Color c = p->color();
                             c.a = a;
                             p->SetColor(c);
                         },
                         to, duration, p, life);
        }
    }
    // Anything with `float volume()` and `SetVolume(float)` (an audio source).
    template <tween_detail::VolumeTarget T>
    static TweenHandle Volume(T& target, float to, float duration) {
        T* p = &target;
        return Float([p] { return float(p->volume()); }, [p](float v) { p->SetVolume(v); }, to, duration, p,
                     tween_detail::LifeOf(target));
    }
    // `anchoredPosition()` and its setters (a rect transform); X and Y leave the other axis.
    template <tween_detail::AnchoredTarget T>
    static TweenHandle AnchorPos(T& target, const Vector2& to, float duration) {
        T* p = &target;
        return tween_detail::ValueTween<Vector2>([p] { return p->anchoredPosition(); },
                                                 [p](Vector2 v) { p->SetAnchoredPosition(v); }, to, duration, p,
                                                 tween_detail::LifeOf(target));
    }
    template <tween_detail::AnchoredTarget T>
    static TweenHandle AnchorPosX(T& target, float to, float duration) {
        T* p = &target;
        return Float([p] { return p->anchoredPosition().x; }, [p](float v) { p->SetAnchoredPosition(0, v); }, to,
                     duration, p, tween_detail::LifeOf(target));
    }
    template <tween_detail::AnchoredTarget T>
    static TweenHandle AnchorPosY(T& target, float to, float duration) {
        T* p = &target;
        return Float([p] { return p->anchoredPosition().y; }, [p](float v) { p->SetAnchoredPosition(1, v); }, to,
                     duration, p, tween_detail::LifeOf(target));
    }
    // `sizeDelta()` and its setter (a rect transform's size).
    template <tween_detail::SizedTarget T>
    static TweenHandle SizeDelta(T& target, const Vector2& to, float duration) {
        T* p = &target;
        return tween_detail::ValueTween<Vector2>([p] { return p->sizeDelta(); }, [p](Vector2 v) { p->SetSizeDelta(v); },
                                                 to, duration, p, tween_detail::LifeOf(target));
    }
    // Anything with `float fillAmount()` and `SetFillAmount(float)`.
    template <tween_detail::FillTarget T>
    static TweenHandle Fill(T& target, float to, float duration) {
        T* p = &target;
        return Float([p] { return float(p->fillAmount()); }, [p](float v) { p->SetFillAmount(v); }, to, duration, p,
                     tween_detail::LifeOf(target));
    }

private:
    template <class G, class S>
    static TweenHandle Float(G&& get, S&& set, float to, float duration, const void* target, const Object* life) {
        return tween_detail::ValueTween<float>(std::forward<G>(get), std::forward<S>(set), to, duration, target, life);
    }
};

} // namespace engine
