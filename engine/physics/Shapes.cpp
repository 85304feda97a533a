/*
 * Builds world-space shapes and answers overlap and nearest-point questions about them, keeping no
 * state between calls. Spheres and capsules are both treated as a core segment with a radius, so
 * one segment test serves each pairing of them. Two boxes go through a separating-axis test, and a
 * box against a round shape compares the distance from box to core with the radius. The builders
 * clamp radii and make half extents positive, which the tests rely on.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {
namespace {
constexpr float kEps = 1e-6f;

float Dist2(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return glm::dot(d, d);
}

// Clamps p's offset along each box axis, which must be unit length and perpendicular. A point
// inside is not clamped and comes back as itself, so its distance is zero up to rounding.
Vector3 ClosestOnBox(const WorldShape& b, const Vector3& p) {
    Vector3 d = p - b.center;
    Vector3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        float t = std::clamp(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
        q += t * b.axis[i];
    }
    return q;
}

// Closest points of two segments (p1,q1) and (p2,q2).
void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                           Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // The first segment is a point, so s stays 0 and only t is solved; e is above kEps here, which
    // makes the division safe from zero.
    if (a <= kEps) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Near-parallel segments have no single nearest pair, so s starts at 0 and t follows
            // from it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // Clamping t moves the second point, so s must be solved again for that end. For
            // (0,0,0)-(4,0,0) against (1,1,0)-(3,3,0), s is first 0 and t is -0.5; t becomes 0 and
            // s becomes 0.25, giving (1,0,0) and (1,1,0).
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Looks for an axis on which the boxes' projections leave a gap: three face axes of each box, then
// the edge pairs. One gap proves them apart, and the strict comparisons let touching boxes
// overlap.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    float R[3][3], A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            A[i][j] = std::abs(R[i][j]) + kEps; // parallel edges make the cross axes vanish
        }
    Vector3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vector3& ea = a.half;
    const Vector3& eb = b.half;
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > ea[i] + eb[0] * A[i][0] + eb[1] * A[i][1] + eb[2] * A[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        // The offset is already in a's axes, so R carries it onto b's axis.
        float proj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(proj) > ea[0] * A[0][j] + ea[1] * A[1][j] + ea[2] * A[2][j] + eb[j]) return false;
    }
    // Nine edge-edge axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross axis is not normalised; its length scales the radii and the distance
            // alike, so the comparison still holds.
            float ra = ea[i1] * A[i2][j] + ea[i2] * A[i1][j];
            float rb = eb[j1] * A[i][j2] + eb[j2] * A[i][j1];
            float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(dist) > ra + rb) return false;
        }
    }
    return true;
}

// Distance between a segment and a box by alternating projections; both sets are
// convex so this converges to the true nearest pair.
float SegmentBoxDist2(const Vector3& p0, const Vector3& p1, const WorldShape& box) {
    Vector3 s = ClosestOnSegment(p0, p1, box.center);
    Vector3 q = ClosestOnBox(box, s);
    for (int k = 0; k < 12; ++k) {
        Vector3 s2 = ClosestOnSegment(p0, p1, q);
        Vector3 q2 = ClosestOnBox(box, s2);
        // Settled means both points moved less than 1e-5 in a round; the loop cap bounds the cost
        // when they creep.
        bool settled = Dist2(s2, s) < 1e-10f && Dist2(q2, q) < 1e-10f;
        s = s2;
        q = q2;
        if (settled) break;
    }
    return Dist2(s, q);
}

bool SphereLike(const WorldShape& s) { return s.kind != ShapeKind::Box; }
} // namespace

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Also keeps a zero-length segment from dividing by zero.
    if (len2 <= kEps) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

WorldShape Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    // Both core ends are set to the centre so the segment code can take a sphere unchanged.
    s.center = s.p0 = s.p1 = center;
    s.radius = std::max(0.f, radius);
    return s;
}

WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axis[0] = rotation * Vector3(1, 0, 0);
    s.axis[1] = rotation * Vector3(0, 1, 0);
    s.axis[2] = rotation * Vector3(0, 0, 1);
    // A negative half extent would give ClosestOnBox a clamp range with its ends reversed.
    s.half = glm::abs(halfExtents);
    return s;
}

WorldShape Capsule(const Vector3& a, const Vector3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.p0 = a;
    s.p1 = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::max(0.f, radius);
    return s;
}

Bounds Aabb(const WorldShape& s) {
    if (s.kind == ShapeKind::Box) {
        Vector3 ext(0);
        // Each axis adds its reach in x, y and z. A unit-half-extent box turned 45 degrees about y
        // reaches about 0.707 + 0.707 = 1.414 along x.
        for (int i = 0; i < 3; ++i) ext += glm::abs(s.axis[i]) * s.half[i];
        return {s.center - ext, s.center + ext};
    }
    Vector3 r(s.radius);
    return {glm::min(s.p0, s.p1) - r, glm::max(s.p0, s.p1) + r};
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (SphereLike(a) && SphereLike(b)) {
        // Spheres are capsules with a zero-length core.
        Vector3 ca, cb;
        ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
        float r = a.radius + b.radius;
        return Dist2(ca, cb) <= r * r;
    }
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxBox(a, b);
    const WorldShape& box = a.kind == ShapeKind::Box ? a : b;
    const WorldShape& round = a.kind == ShapeKind::Box ? b : a;
    float r2 = round.radius * round.radius;
    if (round.kind == ShapeKind::Sphere) return Dist2(ClosestOnBox(box, round.center), round.center) <= r2;
    // The iteration approaches the true distance from above, so a little slack keeps touching
    // shapes from being missed.
    return SegmentBoxDist2(round.p0, round.p1, box) <= r2 + kEps;
}

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p) {
    if (s.kind == ShapeKind::Box) return ClosestOnBox(s, p);
    Vector3 core = ClosestOnSegment(s.p0, s.p1, p);
    Vector3 d = p - core;
    float len2 = glm::dot(d, d);
    // Returning here for inside points also guarantees a nonzero length for the division below.
    if (len2 <= s.radius * s.radius) return p;
    return core + d * (s.radius / std::sqrt(len2));
}

} // namespace engine::shapes
