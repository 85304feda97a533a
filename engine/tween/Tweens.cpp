/*
 * Builds the tweens that move, turn, scale, jump, punch or shake a transform or send it along a
 * path, and forwards sequence building and kill calls to the tween manager. A shortcut takes a
 * fresh record from the manager, places a driver in it and returns a weak handle. The driver holds
 * the raw arguments until Startup reads the transform and works out the change; Apply then writes
 * the value for a given progress, so Startup has to come first. Sequence calls resolve their
 * handle anew each time and do nothing once the sequence is gone.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

using tween_detail::Driver;
using tween_detail::TweenCore;

namespace {

constexpr float kPi = 3.14159265358979f;

// The order matters: Retarget and Distance treat everything from PunchPosition on as an offset
// around the start value. A new kind with a destination belongs before it, a new punch or shake
// after it.
enum class Prop : uint8_t {
    Position, LocalPosition, Scale, Rotation, LocalRotation, Jump, LocalJump,
    PunchPosition, PunchScale, PunchRotation, ShakePosition, ShakeScale, ShakeRotation,
};

bool IsRotation(Prop p) { return p == Prop::Rotation || p == Prop::LocalRotation; }

// Scrambles the bits so that neighbouring inputs give unrelated outputs. The xor-shifts and odd
// multipliers can all be undone, so two different inputs never collide; zero maps to zero.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
// A number in [0, 1) from the top 24 bits, which a float holds exactly. It keeps no state, so a
// shake can be evaluated at any progress, in any order, and give the same answer. Salts must stay
// below 4, or they run into those of the next k.
float Hash01(uint32_t seed, uint32_t k, uint32_t salt) {
    return float(Mix(seed ^ Mix(k * 4u + salt + 0x9e3779b9u)) >> 8) / float(1u << 24);
}
// An even height z and an even angle around it give directions spread evenly over the sphere. The
// max keeps rounding from handing sqrt a negative number.
Vector3 HashUnit(uint32_t seed, uint32_t k) {
    float z = 2 * Hash01(seed, k, 0) - 1, phi = 2 * kPi * Hash01(seed, k, 1);
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Swings of decreasing size, each a half sine; the first goes towards the punch, the
// ones the other way are scaled by the elasticity. Zero at both ends.
float PunchWave(float p, int vibrato, float elasticity) {
    // Returning exactly zero at and beyond the ends puts the transform back on its start value,
    // whatever the sine would round to.
    if (p <= 0 || p >= 1) return 0;
    // With vibrato 2 there are 4 swings. At p = 0.3, x is 1.2, so this is swing 1 at fraction 0.2:
    // amplitude 0.75, side -1 for elasticity 1, and a result of about -0.44. Elasticity 0 flattens
    // the swings away from the punch.
    const int lobes = 2 * std::max(1, vibrato);
    const float x = p * float(lobes);
    const int j = int(x);
    const float amp = 1 - float(j) / float(lobes);
    const float side = (j & 1) ? -math::Clamp01(elasticity) : 1.f;
    return side * amp * std::sin(kPi * (x - float(j)));
}

// One driver for every transform shortcut but paths: a tween per frame reads and
// writes the transform directly, with no getter or setter to call through.
class TransformDriver final : public Driver {
public:
    // Nothing is read from the transform yet; the start value is the one found when Startup runs.
    TransformDriver(Transform& t, Prop prop, const Vector3& end) : tr_(&t), prop_(prop), end_(end) {}

    int axis = -1; // single-axis move or scale
    RotateMode mode = RotateMode::Fast;
    // When set, the goal is qEnd, and both end_ and mode are ignored.
    bool quaternion = false;
    Quaternion qEnd{1, 0, 0, 0};
    float power = 0;     // jump height
    int count = 1;       // jumps or vibrato
    float elasticity = 1;
    // Upper limit of the angle by which a shake point is turned off its base line; clamped to
    // 0..180 where it is used.
    float randomness = 90;
    bool fadeOut = true;

    // Reads the start value and turns the requested end into an absolute end and a change. A
    // relative end is overwritten by the absolute one, so a second relative run needs a fresh end
    // from Retarget first.
    bool Startup(bool relative, float duration) override {
        switch (prop_) {
        case Prop::Rotation:
        case Prop::LocalRotation: StartRotation(relative); break;
        // Punch and shake rotations work on the local rotation; WriteRotation sends them back to
        // the same place.
        case Prop::PunchRotation:
        case Prop::ShakeRotation: qStart_ = tr_->localRotation(); break;
        default: start_ = Read(); break;
        }
        switch (prop_) {
        case Prop::Position:
        case Prop::LocalPosition:
        case Prop::Scale:
        case Prop::Jump:
        case Prop::LocalJump:
            if (axis >= 0) {
                Vector3 e = start_;
                // For axis 0, start (1, 2, 3) and a relative end of (5, 0, 0), the end becomes (6,
                // 2, 3) and the change (5, 0, 0). The other two components of the argument are not
                // used.
                e[axis] = relative ? start_[axis] + end_[axis] : end_[axis];
                end_ = e;
            } else if (relative) {
                end_ = start_ + end_;
            }
            change_ = end_ - start_;
            break;
        case Prop::ShakePosition:
        case Prop::ShakeScale:
        case Prop::ShakeRotation:
            // For shakes the count is a rate per second, unlike a punch, where it covers the whole
            // tween: 10 over 0.5 seconds gives 5 segments. At least 2 are needed, since the first
            // and last points are zero and one segment would not move at all.
            segments_ = std::max(2, int(std::lround(float(std::max(1, count)) * duration)));
            // Drawn once per start, so the random points hold still while Apply runs through them.
            seed_ = tr_->gameObject().runtime().Service<Random>().Next();
            break;
        default: break;
        }
        return true;
    }

    // Writes the value for progress p. Whole increments add the full change again: p = 0.5 with 2
    // increments lands at start plus 2.5 changes. Moves and scales do not clamp p, so a progress
    // above 1 overshoots the end; punches and shakes ignore increments.
    void Apply(float p, int increments) override {
        switch (prop_) {
        case Prop::Position:
        case Prop::LocalPosition:
        case Prop::Scale: {
            Vector3 v = start_ + change_ * (p + float(increments));
            // The other two axes are read back at each write, so MoveX and MoveY tweens can run on
            // the same transform without undoing one another.
            if (axis >= 0) {
                Vector3 cur = Read();
                cur[axis] = v[axis];
                v = cur;
            }
            Write(v);
            break;
        }
        case Prop::Jump:
        case Prop::LocalJump: {
            // The arc uses a clamped progress while the travel below does not, so an overshoot
            // carries on along the line without starting another hop.
            const float q = math::Clamp01(p);
            float s = q >= 1 ? 0 : q * float(std::max(1, count));
            // Keeps the fraction within the current hop; 4s(1 - s) is 0 at its ends and 1 in the
            // middle. With 2 jumps, p = 0.625 gives 1.25, so s = 0.25 and the lift is 0.75 of the
            // power.
            s -= std::floor(s);
            Vector3 v = start_ + change_ * (p + float(increments));
            v.y += power * 4 * s * (1 - s);
            Write(v);
            break;
        }
        case Prop::Rotation:
        case Prop::LocalRotation: WriteRotation(RotationAt(p + float(increments))); break;
        case Prop::PunchPosition:
        case Prop::PunchScale: Write(start_ + end_ * PunchWave(p, count, elasticity)); break;
        // Multiplying on the right turns about the object's own axes as they stood at the start.
        case Prop::PunchRotation: WriteRotation(qStart_ * math::Euler(end_ * PunchWave(p, count, elasticity))); break;
        case Prop::ShakePosition:
        case Prop::ShakeScale: Write(start_ + ShakeOffset(math::Clamp01(p))); break;
        case Prop::ShakeRotation: WriteRotation(qStart_ * math::Euler(ShakeOffset(math::Clamp01(p)))); break;
        }
    }

    // Refuses punches and shakes, whose end_ is a strength, and quaternion tweens, whose goal is
    // in qEnd. The new end is stored raw, so Startup must run again before change_ matches it.
    bool Retarget(const Vector3& end) override {
        if (prop_ >= Prop::PunchPosition || quaternion) return false;
        end_ = end;
        return true;
    }

    // Size of the whole move: degrees for rotations, units for the rest, and the strength for
    // punches and shakes. It depends on values that Startup fills in. Beyond360 and the axis-add
    // modes count full turns, so a 720 degree spin measures 720.
    float Distance() const override {
        if (IsRotation(prop_)) {
            if (quaternion || mode == RotateMode::Fast) return glm::degrees(glm::angle(glm::inverse(qStart_) * qEnd));
            return glm::length(mode == RotateMode::FastBeyond360 ? change_ : end_);
        }
        if (prop_ >= Prop::PunchPosition) return glm::length(end_);
        return glm::length(change_);
    }

private:
    // Read and Write must map a kind to the same property, because Apply adds offsets to what Read
    // returned. Punch and shake positions fall to the default, local space, so they ride along
    // with a moving parent.
    Vector3 Read() const {
        switch (prop_) {
        case Prop::Position:
        case Prop::Jump: return tr_->position();
        case Prop::Scale:
        case Prop::PunchScale:
        case Prop::ShakeScale: return tr_->localScale();
        default: return tr_->localPosition();
        }
    }
    void Write(const Vector3& v) {
        switch (prop_) {
        case Prop::Position:
        case Prop::Jump: tr_->SetPosition(v); break;
        case Prop::Scale:
        case Prop::PunchScale:
        case Prop::ShakeScale: tr_->SetLocalScale(v); break;
        default: tr_->SetLocalPosition(v); break;
        }
    }
    void WriteRotation(const Quaternion& q) {
        if (prop_ == Prop::Rotation) tr_->SetRotation(q);
        else tr_->SetLocalRotation(q);
    }

    void StartRotation(bool relative) {
        qStart_ = prop_ == Prop::Rotation ? tr_->rotation() : tr_->localRotation();
        if (quaternion) {
            // The relative turn is applied in the object's own axes, and the result replaces qEnd.
            if (relative) qEnd = qStart_ * qEnd;
            return;
        }
        switch (mode) {
        // Both ends become quaternions and slerp takes the shorter way round, so whole turns in
        // the angles are lost.
        case RotateMode::Fast:
            qEnd = math::Euler(relative ? math::ToEuler(qStart_) + end_ : end_);
            break;
        // Interpolates the angles themselves, which keeps whole turns: from a yaw of 30 to 400 the
        // change is 370, a little more than one full turn.
        case RotateMode::FastBeyond360:
            start_ = math::ToEuler(qStart_);
            if (relative) end_ = start_ + end_;
            change_ = end_ - start_;
            break;
        default: break; // the axis-add modes add end_ as they go
        }
    }
    Quaternion RotationAt(float p) const {
        if (quaternion) return glm::slerp(qStart_, qEnd, p);
        switch (mode) {
        case RotateMode::Fast: return glm::slerp(qStart_, qEnd, p);
        case RotateMode::FastBeyond360: return math::Euler(start_ + change_ * p);
        // The side of the product picks the axes: start on the left turns about the object's own
        // axes, start on the right about those of the space being written. Scaling the angles by p
        // keeps turns beyond 360.
        case RotateMode::LocalAxisAdd: return qStart_ * math::Euler(end_ * p);
        case RotateMode::WorldAxisAdd: return math::Euler(end_ * p) * qStart_;
        }
        return qStart_;
    }

    // Random points joined by straight moves; point 0 and the last are the start.
    Vector3 ShakePoint(int k) const {
        if (k <= 0 || k >= segments_) return Vector3(0);
        // The sign flips from point to point, so the shake swings back and forth along one base
        // line. Direction 0 is reserved for that line; inner points use k from 1 up.
        const Vector3 base = HashUnit(seed_, 0) * ((k & 1) ? 1.f : -1.f);
        // A cross product with the base is perpendicular to it, so the rotation below tilts the
        // point off the line by the full angle, in a random direction.
        Vector3 axisOf = glm::cross(base, HashUnit(seed_, uint32_t(k)));
        // Two nearly parallel directions leave no usable axis. X replaces the random one, or Y
        // when the base itself lies close to X.
        if (glm::length(axisOf) < 1e-4f) axisOf = glm::cross(base, std::abs(base.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        // Salt 2 is not used by HashUnit, so the angle is independent of the direction. A
        // randomness of 0 keeps all points on the base line.
        const float angle = std::clamp(randomness, 0.f, 180.f) * Hash01(seed_, uint32_t(k), 2);
        const Vector3 dir = math::AngleAxis(angle, axisOf) * base;
        // With 5 segments and fading, point 1 has 0.8 of the strength and point 4 has 0.2.
        const float amp = fadeOut ? 1 - float(k) / float(segments_) : 1.f;
        // The strength multiplies component by component, so a zero there keeps that axis still.
        return dir * end_ * amp;
    }
    Vector3 ShakeOffset(float p) const {
        // With 5 segments, p = 0.5 gives x = 2.5, halfway between points 2 and 3. At p = 1 the min
        // keeps k on the last segment with f = 1, which yields the closing zero point.
        const float x = p * float(segments_);
        const int k = std::min(int(x), segments_ - 1);
        const float f = x - float(k);
        return ShakePoint(k) * (1 - f) + ShakePoint(k + 1) * f;
    }

    Transform* tr_; // the tween is linked to it, so it is alive whenever we run
    Prop prop_;
    // end_ holds the caller's argument until Startup makes it absolute; for punches, shakes and
    // axis-add rotations it stays a strength or an angle. In FastBeyond360 all three hold Euler
    // angles.
    Vector3 start_{0}, end_{0}, change_{0};
    Quaternion qStart_{1, 0, 0, 0};
    int segments_ = 2;
    uint32_t seed_ = 0;
};

// A path of up to two waypoints (a hop through a middle point) keeps its points and
// arc length table inside the tween's slot; a longer one keeps them on the heap.
class PathDriver final : public Driver {
    // Room for 16 samples on each of two curved segments plus the leading zero, 33 lengths. It has
    // to follow the 16 samples per segment set in the constructor.
    static constexpr size_t kInlineWaypoints = 2, kInlineLengths = 16 * kInlineWaypoints + 1;

public:
    PathDriver(Transform& t, std::span<const Vector3> waypoints, PathType type, bool local)
        : tr_(&t), type_(type), local_(local), perSegment_(type == PathType::CatmullRom ? 16 : 1) {
        // Storage is sized here, so Startup can fill it without allocating. The points have one
        // extra entry for the start position: 4 curved waypoints need 5 points and 65 lengths. The
        // waypoints are copied, so the caller's span may end after the call.
        if (waypoints.size() > kInlineWaypoints) {
            heap_ = std::make_unique<Heap>();
            heap_->waypoints.assign(waypoints.begin(), waypoints.end());
            heap_->points.resize(waypoints.size() + 1);
            heap_->lengths.resize(waypoints.size() * size_t(perSegment_) + 1);
        } else {
            std::copy(waypoints.begin(), waypoints.end(), inlineWaypoints_.begin());
        }
        waypointCount_ = waypoints.size();
    }

    // Relative waypoints are offsets from the start position, not from the waypoint before. The
    // originals stay untouched, so running Startup again rebuilds the path from the new position.
    bool Startup(bool relative, float) override {
        const Vector3 start = local_ ? tr_->localPosition() : tr_->position();
        const std::span<const Vector3> way = Waypoints();
        const std::span<Vector3> points = Points();
        points[0] = start;
        for (size_t i = 0; i < way.size(); ++i) points[i + 1] = relative ? start + way[i] : way[i];
        // Arc length table so the tween moves at an even speed along the path.
        const std::span<float> lengths = Lengths();
        std::fill(lengths.begin(), lengths.end(), 0.f);
        startedUp_ = true;
        Vector3 prev = start;
        // Adds up straight distances between samples, exact for linear paths and close for curves.
        // Without waypoints the table is a single zero and the loop is skipped, which it must be,
        // as PointAt needs at least one segment.
        for (size_t i = 1; i < lengths.size(); ++i) {
            Vector3 p = PointAt(float(i) / float(perSegment_));
            lengths[i] = lengths[i - 1] + glm::length(p - prev);
            prev = p;
        }
        return true;
    }
    // Turns progress into distance travelled, then distance into a place on the path. Progress is
    // clamped, so an overshoot stops at the ends, and increments are ignored. A path without
    // waypoints leaves the transform alone.
    void Apply(float p, int) override {
        const std::span<const float> lengths = Lengths();
        if (!startedUp_ || waypointCount_ == 0) return;
        const float total = lengths.back();
        const float want = math::Clamp01(p) * total;
        // Finds the last entry not beyond the wanted distance. For a linear path with lengths 0,
        // 3, 10 and p = 0.5, want is 5, so i = 1, f = 2/7, and the point lies 2/7 into the second
        // segment.
        auto it = std::upper_bound(lengths.begin(), lengths.end(), want);
        size_t i = it == lengths.begin() ? 0 : size_t(it - lengths.begin()) - 1;
        // At the full length the search runs off the table; stepping back one interval keeps b
        // valid and gives f = 1, the last point.
        if (i + 1 >= lengths.size()) i = lengths.size() - 2;
        const float a = lengths[i], b = lengths[i + 1];
        // Repeated waypoints make intervals of zero length, which must not be divided by.
        const float f = b > a ? (want - a) / (b - a) : 0;
        const Vector3 pos = PointAt((float(i) + f) / float(perSegment_));
        if (local_) tr_->SetLocalPosition(pos);
        else tr_->SetPosition(pos);
    }
    float Distance() const override { return startedUp_ ? Lengths().back() : 0; }

private:
    struct Heap {
        std::vector<Vector3> waypoints, points;
        std::vector<float> lengths;
    };

    // A set heap_ decides the storage for all three accessors. The spans point into this object or
    // its heap block, so they are taken afresh on each use.
    std::span<const Vector3> Waypoints() const {
        return heap_ ? std::span<const Vector3>(heap_->waypoints) : std::span<const Vector3>(inlineWaypoints_.data(), waypointCount_);
    }
    std::span<Vector3> Points() {
        return heap_ ? std::span<Vector3>(heap_->points) : std::span<Vector3>(inlinePoints_.data(), waypointCount_ + 1);
    }
    std::span<const Vector3> Points() const { return const_cast<PathDriver*>(this)->Points(); }
    std::span<float> Lengths() {
        return heap_ ? std::span<float>(heap_->lengths)
                     : std::span<float>(inlineLengths_.data(), waypointCount_ * size_t(perSegment_) + 1);
    }
    std::span<const float> Lengths() const { return const_cast<PathDriver*>(this)->Lengths(); }

    // u in [0, segments]: segment floor(u) at fraction u - floor(u).
    Vector3 PointAt(float u) const {
        const std::span<const Vector3> points_ = Points();
        const int segs = int(points_.size()) - 1;
        // Clamping maps u at the very end to the last segment with t = 1 rather than to a segment
        // that does not exist.
        int i = std::clamp(int(std::floor(u)), 0, segs - 1);
        const float t = u - float(i);
        const Vector3& p1 = points_[size_t(i)];
        const Vector3& p2 = points_[size_t(i + 1)];
        if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
        // The ends lack a neighbour, so one is mirrored through the end point. The curve then
        // leaves the first point heading straight for the second, and arrives at the last in the
        // same way.
        const Vector3 p0 = i > 0 ? points_[size_t(i - 1)] : p1 * 2.f - p2;
        const Vector3 p3 = i + 2 <= segs ? points_[size_t(i + 2)] : p2 * 2.f - p1;
        const float t2 = t * t, t3 = t2 * t;
        // Uniform Catmull-Rom: it gives p1 at t = 0 and p2 at t = 1, so the curve passes through
        // the waypoints.
        return 0.5f * ((2.f * p1) + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                       (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
    }

    Transform* tr_;
    PathType type_;
    bool local_;
    bool startedUp_ = false;
    // Samples in the length table per segment. A straight segment needs just one, as distance
    // grows evenly along it.
    int perSegment_;
    size_t waypointCount_ = 0;
    std::unique_ptr<Heap> heap_;
    std::array<Vector3, kInlineWaypoints> inlineWaypoints_{};
    std::array<Vector3, kInlineWaypoints + 1> inlinePoints_{};
    std::array<float, kInlineLengths> inlineLengths_{};
};

// The transform serves both as the key for Kill and as the object the tween is linked to. The
// driver is returned and the handle goes out through a parameter, so callers can set the driver's
// options right away, before Startup reads them.
TransformDriver& NewTransformTween(Transform& t, Prop prop, const Vector3& end, float duration, TweenHandle& out) {
    TweenCore& c = tween_detail::NewTween(duration, &t, &t);
    auto& d = c.Emplace<TransformDriver>(t, prop, end);
    out = TweenHandle(Tweens::Manager().IdOf(c));
    return d;
}

TweenHandle Vec(Transform& t, Prop prop, const Vector3& end, float duration, int axis = -1) {
    TweenHandle h;
    NewTransformTween(t, prop, end, duration, h).axis = axis;
    return h;
}

// The zeros on the other axes are placeholders; Startup picks out the one component named by the
// driver's axis.
Vector3 OnAxis(int axis, float v) {
    Vector3 e(0);
    e[axis] = v;
    return e;
}

TweenHandle JumpTween(Transform& t, Prop prop, const Vector3& to, float power, int jumps, float duration) {
    TweenHandle h;
    auto& d = NewTransformTween(t, prop, to, duration, h);
    d.power = power;
    d.count = std::max(1, jumps);
    return h;
}

TweenHandle RotateTween(Transform& t, Prop prop, const Vector3& euler, float duration, RotateMode mode) {
    TweenHandle h;
    NewTransformTween(t, prop, euler, duration, h).mode = mode;
    return h;
}

TweenHandle QuaternionTween(Transform& t, Prop prop, const Quaternion& q, float duration) {
    TweenHandle h;
    // The zero vector is unused, since the goal goes into qEnd.
    auto& d = NewTransformTween(t, prop, Vector3(0), duration, h);
    d.quaternion = true;
    d.qEnd = q;
    return h;
}

TweenHandle PunchTween(Transform& t, Prop prop, const Vector3& punch, float duration, int vibrato, float elasticity) {
    TweenHandle h;
    auto& d = NewTransformTween(t, prop, punch, duration, h);
    d.count = std::max(1, vibrato);
    d.elasticity = elasticity;
    return h;
}

TweenHandle ShakeTween(Transform& t, Prop prop, float duration, const Vector3& strength, int vibrato, float randomness,
                       bool fadeOut) {
    TweenHandle h;
    // The strength travels in the driver's end_, where ShakePoint multiplies it in.
    auto& d = NewTransformTween(t, prop, strength, duration, h);
    d.count = std::max(1, vibrato);
    d.randomness = randomness;
    d.fadeOut = fadeOut;
    return h;
}

// Kills a transform's own tweens before going down to its children, and returns the total for the
// tree. Tweens are matched by the transform's address, so those with another target on the same
// object are left alone.
int KillTree(TweenManager& m, Transform& t, bool complete) {
    int n = m.KillTarget(&t, complete);
    for (Transform* c : t.children()) n += KillTree(m, *c, complete);
    return n;
}

} // namespace

namespace tween_detail {
// A negative or NaN duration becomes 0. target is the address that kill calls match, while life is
// the object whose lifetime the tween follows; a null life leaves the tween unlinked.
TweenCore& NewTween(float duration, const void* target, const Object* life) {
    TweenCore& c = Tweens::Manager().CreateTweener();
    c.duration = duration > 0 ? duration : 0;
    c.target = target;
    if (life) c.targetLife = LifeRef(life);
    return c;
}
} // namespace tween_detail

// ---- Sequence -------------------------------------------------------------------------

namespace {
// Runs f if the sequence still exists and otherwise skips it silently, so a chain of calls on a
// dead sequence is harmless. The manager pointer is not dereferenced until Resolve has found a
// record.
template <class F>
void Build(const TweenId& seq, F&& f) {
    TweenManager* m = TweenManager::Live();
    if (TweenCore* s = TweenManager::Resolve(seq)) f(*m, *s);
}
TweenCore* ChildOf(const TweenHandle& h) {
    TweenCore* c = TweenManager::Resolve(h.id());
    if (!c) Log::Warning("Tween sequence: the tween to add is not active");
    return c;
}
} // namespace

// Starts the child at the present end of the sequence and makes that the join point for a
// following Join.
Sequence& Sequence::Append(const TweenHandle& tween) {
    Build(id_, [&](TweenManager& m, TweenCore& s) {
        if (TweenCore* c = ChildOf(tween)) m.SequenceInsert(s, s.duration, *c, true);
    });
    return *this;
}
// Starts alongside the last appended or inserted tween. The join point stays put, so several Joins
// in a row share one start time.
Sequence& Sequence::Join(const TweenHandle& tween) {
    Build(id_, [&](TweenManager& m, TweenCore& s) {
        if (TweenCore* c = ChildOf(tween)) m.SequenceInsert(s, s.lastStart, *c, false);
    });
    return *this;
}
// Moves the join point too, so a Join after this lines up with the inserted tween, not with the
// last appended one.
Sequence& Sequence::Insert(float at, const TweenHandle& tween) {
    Build(id_, [&](TweenManager& m, TweenCore& s) {
        if (TweenCore* c = ChildOf(tween)) m.SequenceInsert(s, at, *c, true);
    });
    return *this;
}
// The callback sits at the end as it is now; anything appended later plays after that moment.
Sequence& Sequence::AppendCallback(Callback fn) {
    Build(id_, [&](TweenManager& m, TweenCore& s) { m.SequenceCallback(s, s.duration, std::move(fn)); });
    return *this;
}
Sequence& Sequence::InsertCallback(float at, Callback fn) {
    Build(id_, [&](TweenManager& m, TweenCore& s) { m.SequenceCallback(s, at, std::move(fn)); });
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    Build(id_, [&](TweenManager& m, TweenCore& s) { m.SequenceAppendInterval(s, seconds); });
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    Build(id_, [&](TweenManager& m, TweenCore& s) { m.SequencePrependInterval(s, seconds); });
    return *this;
}

// ---- Tweens -----------------------------------------------------------------------------

TweenManager& Tweens::Manager() { return Runtime::Ambient()->Service<TweenManager>(); }

Sequence Tweens::NewSequence() {
    TweenManager& m = Manager();
    return Sequence(m.IdOf(m.CreateSequence()));
}

// An empty tween whose completion runs fn. It has no target and no linked object, so killing by
// target or destroying an object does not stop it; a callback that uses an object needs its handle
// kept and killed in time.
TweenHandle Tweens::DelayedCall(float seconds, Callback fn, bool unscaled) {
    TweenCore& c = tween_detail::NewTween(seconds, nullptr, nullptr);
    c.ease = Ease::Linear;
    c.unscaled = unscaled;
    c.onComplete = std::move(fn);
    return TweenHandle(Manager().IdOf(c));
}

// Goes through Live rather than Manager, so a kill does not create a manager just to find nothing;
// without one the count is 0.
int Tweens::Kill(const void* target, bool complete) {
    TweenManager* m = TweenManager::Live();
    return m ? m->KillTarget(target, complete) : 0;
}

int Tweens::KillInChildren(Transform& root, bool complete) {
    TweenManager* m = TweenManager::Live();
    return m ? KillTree(*m, root, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = TweenManager::Live();
    return m ? m->KillAll(complete) : 0;
}

// Null answers false at once, because delayed calls are stored with a null target and are not
// tweens on anything.
bool Tweens::IsTweening(const void* target) {
    TweenManager* m = TweenManager::Live();
    return m && target && m->CountTarget(target) > 0;
}

TweenHandle Tweens::Move(Transform& t, const Vector3& to, float d) { return Vec(t, Prop::Position, to, d); }
// The axis is given twice, once to place the value and once for the driver, and the two must
// agree: moving X to 5 passes (5, 0, 0) with axis 0.
TweenHandle Tweens::MoveX(Transform& t, float to, float d) { return Vec(t, Prop::Position, OnAxis(0, to), d, 0); }
TweenHandle Tweens::MoveY(Transform& t, float to, float d) { return Vec(t, Prop::Position, OnAxis(1, to), d, 1); }
TweenHandle Tweens::MoveZ(Transform& t, float to, float d) { return Vec(t, Prop::Position, OnAxis(2, to), d, 2); }
TweenHandle Tweens::LocalMove(Transform& t, const Vector3& to, float d) { return Vec(t, Prop::LocalPosition, to, d); }
TweenHandle Tweens::LocalMoveX(Transform& t, float to, float d) { return Vec(t, Prop::LocalPosition, OnAxis(0, to), d, 0); }
TweenHandle Tweens::LocalMoveY(Transform& t, float to, float d) { return Vec(t, Prop::LocalPosition, OnAxis(1, to), d, 1); }
TweenHandle Tweens::LocalMoveZ(Transform& t, float to, float d) { return Vec(t, Prop::LocalPosition, OnAxis(2, to), d, 2); }
TweenHandle Tweens::Jump(Transform& t, const Vector3& to, float power, int jumps, float d) {
    return JumpTween(t, Prop::Jump, to, power, jumps, d);
}
TweenHandle Tweens::LocalJump(Transform& t, const Vector3& to, float power, int jumps, float d) {
    return JumpTween(t, Prop::LocalJump, to, power, jumps, d);
}
TweenHandle Tweens::Scale(Transform& t, float to, float d) { return Vec(t, Prop::Scale, Vector3(to), d); }
TweenHandle Tweens::Scale(Transform& t, const Vector3& to, float d) { return Vec(t, Prop::Scale, to, d); }
TweenHandle Tweens::ScaleX(Transform& t, float to, float d) { return Vec(t, Prop::Scale, OnAxis(0, to), d, 0); }
TweenHandle Tweens::ScaleY(Transform& t, float to, float d) { return Vec(t, Prop::Scale, OnAxis(1, to), d, 1); }
TweenHandle Tweens::ScaleZ(Transform& t, float to, float d) { return Vec(t, Prop::Scale, OnAxis(2, to), d, 2); }
TweenHandle Tweens::Rotate(Transform& t, const Vector3& e, float d, RotateMode m) {
    return RotateTween(t, Prop::Rotation, e, d, m);
}
TweenHandle Tweens::LocalRotate(Transform& t, const Vector3& e, float d, RotateMode m) {
    return RotateTween(t, Prop::LocalRotation, e, d, m);
}
// The goal is a quaternion, so the driver refuses a later change of end value.
TweenHandle Tweens::RotateQuaternion(Transform& t, const Quaternion& q, float d) {
    return QuaternionTween(t, Prop::Rotation, q, d);
}
TweenHandle Tweens::LocalRotateQuaternion(Transform& t, const Quaternion& q, float d) {
    return QuaternionTween(t, Prop::LocalRotation, q, d);
}
TweenHandle Tweens::PunchPosition(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, Prop::PunchPosition, punch, d, vibrato, elasticity);
}
TweenHandle Tweens::PunchScale(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, Prop::PunchScale, punch, d, vibrato, elasticity);
}
TweenHandle Tweens::PunchRotation(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(t, Prop::PunchRotation, punch, d, vibrato, elasticity);
}
TweenHandle Tweens::ShakePosition(Transform& t, float d, const Vector3& s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakePosition, d, s, v, r, f);
}
// A single strength is spread over all three axes; the vector form can still an axis with a zero.
TweenHandle Tweens::ShakePosition(Transform& t, float d, float s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakePosition, d, Vector3(s), v, r, f);
}
TweenHandle Tweens::ShakeRotation(Transform& t, float d, const Vector3& s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakeRotation, d, s, v, r, f);
}
TweenHandle Tweens::ShakeRotation(Transform& t, float d, float s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakeRotation, d, Vector3(s), v, r, f);
}
TweenHandle Tweens::ShakeScale(Transform& t, float d, const Vector3& s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakeScale, d, s, v, r, f);
}
TweenHandle Tweens::ShakeScale(Transform& t, float d, float s, int v, float r, bool f) {
    return ShakeTween(t, Prop::ShakeScale, d, Vector3(s), v, r, f);
}
// Waypoints are world positions here and local ones in LocalPath. They are copied into the driver,
// so a temporary array is fine.
TweenHandle Tweens::Path(Transform& t, std::span<const Vector3> waypoints, float d, PathType type) {
    TweenCore& c = tween_detail::NewTween(d, &t, &t);
    c.Emplace<PathDriver>(t, waypoints, type, false);
    return TweenHandle(Manager().IdOf(c));
}
TweenHandle Tweens::LocalPath(Transform& t, std::span<const Vector3> waypoints, float d, PathType type) {
    TweenCore& c = tween_detail::NewTween(d, &t, &t);
    c.Emplace<PathDriver>(t, waypoints, type, true);
    return TweenHandle(Manager().IdOf(c));
}

} // namespace engine
