/*
 * Generates indexed triangle meshes for simple shapes around the origin and keeps meshes in a
 * library addressed by handle. Generators append vertices and triangles through small helpers,
 * wound counter-clockwise seen from the front, and finish by computing bounds. Round shapes
 * revolve a profile around Y, while flat faces get vertices of their own so that edges stay sharp.
 * The library starts with generator functions for the built-in shapes and takes finished data for
 * others.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace meshgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// Returns the new vertex's index. Callers count on consecutive pushes getting consecutive indices.
uint32_t Push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return uint32_t(m.vertices.size() - 1);
}

void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad a-b-c-d (counter-clockwise seen from the side it faces).
void FlatQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    glm::vec3 n = glm::cross(b - a, d - a);
    float len = glm::length(n);
    // A quad with no area has no direction to normalize, so it gets an upward normal instead of a
    // division by zero.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    uint32_t i = Push(m, a, n, {0, 0});
    Push(m, b, n, {1, 0});
    Push(m, c, n, {1, 1});
    Push(m, d, n, {0, 1});
    Tri(m, i, i + 1, i + 2);
    Tri(m, i, i + 2, i + 3);
}

// Point on the circle of the given radius at angle a; the angle runs from +X towards -Z
// so that surfaces built along it face outwards.
glm::vec3 Ring(float radius, float a, float y) { return {radius * std::cos(a), y, -radius * std::sin(a)}; }

// One row of a lathed surface: its distance from the axis, its height, the normal in that
// half-plane and the texture's v.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal; // (radial, up)
    float v;
};

// Revolves a bottom-to-top profile around Y. Rows at radius 0 are poles; their
// zero-area triangles are left out.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = uint32_t(m.vertices.size());
    // One extra column repeats the first position at a full turn, so u can reach 1 at the seam
    // instead of running back to 0 across the last segment.
    int cols = segments + 1;
    for (const auto& p : profile)
        for (int i = 0; i < cols; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            glm::vec3 n = glm::normalize(glm::vec3(p.normal.x * std::cos(a), p.normal.y, -p.normal.x * std::sin(a)));
            Push(m, Ring(p.radius, a, p.y), n, {float(i) / float(segments), p.v});
        }
    for (size_t j = 0; j + 1 < profile.size(); ++j)
        for (int i = 0; i < segments; ++i) {
            // a and b are neighbours in the lower row, d and c lie above them. With 8 segments (9
            // columns), j = 1 and i = 2 give a = base + 11, b = base + 12, d = base + 20 and c =
            // base + 21.
            uint32_t a = base + uint32_t(j) * uint32_t(cols) + uint32_t(i), b = a + 1, d = a + uint32_t(cols), c = d + 1;
            // In a bottom pole row a and b coincide, so a-b-c has no area; in a top pole row c and
            // d do, so a-c-d is dropped.
            if (profile[j].radius > 0) Tri(m, a, b, c);
            if (profile[j + 1].radius > 0) Tri(m, a, c, d);
        }
}

// A fan around a centre vertex. Ring's angles run counter-clockwise seen from above, so the
// downward disc swaps two indices to face the other way.
void Disc(MeshData& m, float radius, float y, int segments, bool up) {
    glm::vec3 n(0, up ? 1.f : -1.f, 0);
    uint32_t c = Push(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        Push(m, Ring(radius, a, y), n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t p = c + 1 + uint32_t(i);
        if (up) Tri(m, c, p, p + 1);
        else Tri(m, c, p + 1, p);
    }
}

} // namespace

MeshData Box(glm::vec3 size) {
    MeshData m;
    glm::vec3 h = size * 0.5f;
    struct Face { glm::vec3 n, u, v; };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // In the table u cross v equals n, which makes each quad face outwards. For size (2, 4, 6) the
    // +X face has centre (1, 0, 0), u = (0, 0, -3) and v = (0, 2, 0), so its first corner is (1,
    // -2, 3).
    for (const auto& f : faces) {
        glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        FlatQuad(m, c - u - v, c + u - v, c + u + v, c - u + v);
    }
    m.ComputeBounds();
    return m;
}

MeshData Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    MeshData m;
    float h = height * 0.5f;
    // The side's normals are purely radial; the discs add their own rim vertices with vertical
    // normals, keeping the rim a hard edge.
    Lathe(m, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
    Disc(m, radius, h, segments, true);
    Disc(m, radius, -h, segments, false);
    m.ComputeBounds();
    return m;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // Raising the height to the diameter keeps half, the distance from the middle to each
    // hemisphere's centre, from going negative.
    height = std::max(height, 2 * radius);
    float half = height * 0.5f - radius;
    std::vector<ProfilePoint> profile;
    // pole: -1 bottom, +1 top, 0 elsewhere
    auto add = [&](float phi, float centre, int pole) {
        // Poles are set exactly because the sine of a rounded pi isn't zero; Lathe relies on
        // radius 0 to recognise them.
        float s = pole ? 0.f : std::sin(phi), c = pole ? float(pole) : -std::cos(phi);
        float y = centre + radius * c;
        profile.push_back({radius * s, y, {s, c}, height > 0 ? (y + height * 0.5f) / height : 0.f});
    };
    // Angles run from the bottom pole up to the equator, then on to the top. With rings = 2 that
    // is 0, 45, 90 and 90, 135, 180 degrees: six rows, or five without a straight part. Lathe
    // forms the straight part by joining the two equator rows.
    for (int j = 0; j <= rings; ++j) add(0.5f * kPi * float(j) / float(rings), -half, j == 0 ? -1 : 0);
    // with no straight part the two equator rows would coincide
    for (int j = half > 0 ? 0 : 1; j <= rings; ++j) add(0.5f * kPi * (1 + float(j) / float(rings)), half, j == rings ? 1 : 0);
    MeshData m;
    Lathe(m, profile, segments);
    m.ComputeBounds();
    return m;
}

// A capsule without its straight part.
MeshData Sphere(float radius, int segments, int rings) {
    // Capsule counts rings per hemisphere, so the total is halved, rounding up: 5 becomes 3.
    return Capsule(radius, 2 * radius, segments, std::max(1, (rings + 1) / 2));
}

MeshData Plane(float width, float depth, int divisionsX, int divisionsZ) {
    divisionsX = std::max(1, divisionsX);
    divisionsZ = std::max(1, divisionsZ);
    MeshData m;
    for (int i = 0; i <= divisionsX; ++i)
        for (int j = 0; j <= divisionsZ; ++j) {
            float u = float(i) / float(divisionsX), v = float(j) / float(divisionsZ);
            Push(m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    uint32_t rows = uint32_t(divisionsZ + 1);
    for (int i = 0; i < divisionsX; ++i)
        for (int j = 0; j < divisionsZ; ++j) {
            // Vertices were pushed with z varying fastest, so b is one step along +Z and d one
            // step along +X, which makes the triangles face up. With 2 by 3 divisions, cell i = 1,
            // j = 2 uses a = 6, b = 7, d = 10, c = 11.
            uint32_t a = uint32_t(i) * rows + uint32_t(j), b = a + 1, d = a + rows, c = d + 1;
            Tri(m, a, b, c);
            Tri(m, a, c, d);
        }
    m.ComputeBounds();
    return m;
}

MeshData Quad(float width, float height) {
    MeshData m;
    float w = width * 0.5f, h = height * 0.5f;
    // Faces -Z, so the corners start at +X to keep the winding counter-clockwise from that side. u
    // still grows along +X.
    glm::vec3 n(0, 0, -1);
    uint32_t i = Push(m, {w, -h, 0}, n, {1, 0});
    Push(m, {-w, -h, 0}, n, {0, 0});
    Push(m, {-w, h, 0}, n, {0, 1});
    Push(m, {w, h, 0}, n, {1, 1});
    Tri(m, i, i + 1, i + 2);
    Tri(m, i, i + 2, i + 3);
    m.ComputeBounds();
    return m;
}

MeshData Gear(int teeth, float outerRadius, float rootRadius, float thickness, float holeRadius) {
    teeth = std::max(3, teeth);
    rootRadius = std::clamp(rootRadius, 0.f, outerRadius);
    // Clamped after the root radius, which it depends on, so a rim remains between the hole and
    // the gaps.
    holeRadius = std::clamp(holeRadius, 0.f, rootRadius * 0.95f);
    // Each tooth: rise from the root, flat tip, fall back, flat gap.
    const float fractions[4] = {0.f, 0.2f, 0.5f, 0.7f};
    const bool tip[4] = {false, true, true, false};
    std::vector<float> angle, radius;
    for (int t = 0; t < teeth; ++t)
        for (int k = 0; k < 4; ++k) {
            // With 12 teeth a tooth spans 30 degrees: its points lie at 0 (root), 6 and 15 (tip)
            // and 21 (root), and the gap runs on to the next tooth at 30.
            angle.push_back(2 * kPi * (float(t) + fractions[k]) / float(teeth));
            radius.push_back(tip[k] ? outerRadius : rootRadius);
        }
    size_t n = angle.size();
    float h = thickness * 0.5f;
    MeshData m;
    // The index wraps, so asking for point i + 1 after the last one closes the outline.
    auto outline = [&](size_t i, float y) { return Ring(radius[i % n], angle[i % n], y); };
    auto hole = [&](size_t i, float y) { return Ring(holeRadius, angle[i % n], y); };
    auto uvOf = [&](glm::vec3 p) { return glm::vec2(0.5f + 0.5f * p.x / outerRadius, 0.5f - 0.5f * p.z / outerRadius); };

    for (int side = 0; side < 2; ++side) {
        bool up = side == 0;
        float y = up ? h : -h;
        glm::vec3 nrm(0, up ? 1.f : -1.f, 0);
        uint32_t base = uint32_t(m.vertices.size());
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 o = outline(i, y);
            Push(m, o, nrm, uvOf(o));
        }
        // Start of the inner vertices: a ring matching the outline point for point, or a single
        // centre vertex when there is no hole.
        uint32_t inner = uint32_t(m.vertices.size());
        if (holeRadius > 0) {
            for (size_t i = 0; i < n; ++i) {
                glm::vec3 p = hole(i, y);
                Push(m, p, nrm, uvOf(p));
            }
        } else {
            Push(m, {0, y, 0}, nrm, {0.5f, 0.5f});
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t o0 = base + uint32_t(i), o1 = base + uint32_t((i + 1) % n);
            if (holeRadius > 0) {
                uint32_t h0 = inner + uint32_t(i), h1 = inner + uint32_t((i + 1) % n);
                if (up) { Tri(m, h0, o0, o1); Tri(m, h0, o1, h1); }
                else { Tri(m, h0, o1, o0); Tri(m, h0, h1, o1); }
            } else {
                if (up) Tri(m, inner, o0, o1);
                else Tri(m, inner, o1, o0);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        FlatQuad(m, outline(i, -h), outline(i + 1, -h), outline(i + 1, h), outline(i, h));
        // The hole's wall takes its points in the opposite order to the outer wall, so it faces
        // the axis.
        if (holeRadius > 0) FlatQuad(m, hole(i + 1, -h), hole(i, -h), hole(i, h), hole(i + 1, h));
    }
    m.ComputeBounds();
    return m;
}

} // namespace meshgen

MeshLibrary::MeshLibrary() {
    entries_.resize(1); // slot 0: the empty mesh behind invalid handles
    using Make = MeshData (*)();
    // A handle's id is its slot index, so this order gives the box id 1 and the gear id 7. Only
    // the function is stored here, with empty data. The casts give the lambdas one common type,
    // which the braced list needs.
    for (Make make : {Make([] { return meshgen::Box(); }), Make([] { return meshgen::Cylinder(); }),
                      Make([] { return meshgen::Sphere(); }), Make([] { return meshgen::Capsule(); }),
                      Make([] { return meshgen::Plane(); }), Make([] { return meshgen::Quad(); }),
                      Make([] { return meshgen::Gear(12); })})
        entries_.push_back({{}, 1, make});
}

// Appends, so existing ids keep their slots. Bounds are taken as given; the caller computes them
// first.
MeshHandle MeshLibrary::Add(MeshData data) {
    entries_.push_back({std::move(data), 1});
    return MeshHandle(uint32_t(entries_.size() - 1));
}

void MeshLibrary::Replace(MeshHandle h, MeshData data) {
    if (!Valid(h)) return;
    entries_[h.id].data = std::move(data);
    // The data no longer comes from a generator, so that is dropped. The raised version tells the
    // new data from copies made of the old.
    entries_[h.id].make = nullptr;
    ++entries_[h.id].version;
}

} // namespace engine
