#pragma once
// World-space collision shapes and the exact tests between them. Colliders turn
// their local description into one of these once per physics step; the broad phase
// and the queries then work on the cached shape only.
#include "engine/core/Math.h"

namespace engine {

// Axis-aligned box in world space.
struct Bounds {
    Vector3 min{0};
    Vector3 max{0};

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

enum class ShapeKind : unsigned char { Sphere, Box, Capsule };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center{0};
    // Box: unit axes and half extents along them.
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half{0};
    // Capsule: the core segment; sphere and capsule: the radius.
    Vector3 p0{0}, p1{0};
    float radius = 0;
};

namespace shapes {
WorldShape Sphere(const Vector3& center, float radius);
WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
WorldShape Capsule(const Vector3& a, const Vector3& b, float radius);

Bounds Aabb(const WorldShape& s);
// Touching counts as overlapping.
bool Overlap(const WorldShape& a, const WorldShape& b);
// The point of the shape nearest to p; p itself when p is inside.
Vector3 ClosestPoint(const WorldShape& s, const Vector3& p);

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
} // namespace shapes

} // namespace engine
