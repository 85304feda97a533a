#include "engine/render/ChangedBoxes.h"

#include <cmath>
#include <cstring>

#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace engine {

PixelBox PaddedBox(float lx, float ly, float hx, float hy, glm::ivec2 size) {
    auto clampTo = [](float f, int hi) { return int(std::clamp(f, 0.f, float(hi))); };
    return {clampTo(std::floor(lx) - 1, size.x), clampTo(std::floor(ly) - 1, size.y), clampTo(std::ceil(hx) + 1, size.x),
            clampTo(std::ceil(hy) + 1, size.y)};
}

void BoxSet::Absorb(PixelBox b) {
    // Whatever the box meets joins it, and the union may meet more.
    for (int i = 0; i < count_;) {
        if (boxes_[i].Meets(b, kGap)) {
            b.Add(boxes_[i]);
            boxes_[i] = boxes_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    boxes_[count_++] = b;
}

void BoxSet::Add(const PixelBox& b) {
    if (b.Empty()) return;
    Absorb(b);
    while (count_ > kRoom) {
        int bi = 0, bj = 1;
        uint64_t best = UINT64_MAX;
        for (int i = 0; i < count_; ++i)
            for (int j = i + 1; j < count_; ++j) {
                PixelBox u = boxes_[i];
                u.Add(boxes_[j]);
                // the boxes never overlap, so this is what the union draws in vain
                const uint64_t waste = u.Area() - boxes_[i].Area() - boxes_[j].Area();
                if (waste < best) best = waste, bi = i, bj = j;
            }
        PixelBox u = boxes_[bi];
        u.Add(boxes_[bj]);
        boxes_[bj] = boxes_[--count_];
        boxes_[bi] = boxes_[--count_];
        Absorb(u);
    }
}

uint64_t BoxSet::Area() const {
    uint64_t a = 0;
    for (const PixelBox& b : *this) a += b.Area();
    return a;
}

void TexelEdges::Read(const Image& image) {
    u.clear();
    v.clear();
    if (image.Empty()) return;
    const int w = image.width, h = image.height;
    auto px = [&](int x, int y) { return &image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    for (int x = 0; x < w; ++x) {
        const int before = (x + w - 1) % w; // the texture repeats
        for (int y = 0; y < h; ++y)
            if (std::memcmp(px(before, y), px(x, y), 4) != 0) {
                u.push_back(float(x) / float(w));
                break;
            }
    }
    for (int y = 0; y < h; ++y) {
        const int before = (y + h - 1) % h;
        for (int x = 0; x < w; ++x)
            if (std::memcmp(px(x, before), px(x, y), 4) != 0) {
                // image row y starts at texture t = y / h, and the lit shader reads t = 1 - v
                const float at = 1.f - float(y) / float(h);
                v.push_back(at >= 1.f ? at - 1.f : at);
                break;
            }
    }
}

namespace {

struct ClipVert {
    glm::vec4 p; // clip space
    float a;     // the texture coordinate along the scrolled axis, before the offset
};
// A point on screen with the triangle's 1/w (q) and coordinate / w (pa), both
// affine on screen, so cuts along straight lines interpolate them exactly.
struct ScreenVert {
    float x, y, pa, q;
};
constexpr int kMaxVerts = 20; // a triangle cut by the view (9), grown (14), a slab (16)
constexpr float kMaxSlabs = 256;   // past this a triangle is redrawn whole
constexpr float kSlack = 1e-4f;    // texture coordinate units
constexpr float kRounding = 0.05f; // pixels

ClipVert Between(const ClipVert& p, const ClipVert& q, float t) { return {p.p + (q.p - p.p) * t, p.a + (q.a - p.a) * t}; }
ScreenVert Between(const ScreenVert& p, const ScreenVert& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.pa + (q.pa - p.pa) * t, p.q + (q.q - p.q) * t};
}

// The part of a convex polygon where the linear function f is not negative; at
// most one corner more than it had.
template <class V, class F>
int Cut(const V* in, int n, V* out, F f) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const V& p = in[i];
        const V& q = in[(i + 1) % n];
        const float fp = f(p), fq = f(q);
        if (fp >= 0) out[m++] = p;
        if ((fp >= 0) != (fq >= 0)) out[m++] = Between(p, q, fp / (fp - fq));
    }
    return m;
}

// The pixels the polygon touches: a fragment is shaded at its pixel's centre or
// at one of its samples, both inside the pixel.
PixelBox ScreenBox(const ScreenVert* v, int n, glm::ivec2 size) {
    if (n <= 0) return {};
    float lx = v[0].x, hx = lx, ly = v[0].y, hy = ly;
    for (int i = 1; i < n; ++i) lx = std::min(lx, v[i].x), hx = std::max(hx, v[i].x), ly = std::min(ly, v[i].y), hy = std::max(hy, v[i].y);
    auto clampTo = [](float f, int hi) { return int(std::clamp(f, 0.f, float(hi))); };
    return {clampTo(std::floor(lx - kRounding), size.x), clampTo(std::floor(ly - kRounding), size.y),
            clampTo(std::floor(hx + kRounding) + 1, size.x), clampTo(std::floor(hy + kRounding) + 1, size.y)};
}

// The triangle's part in view, on screen and grown by `reach` all round: a fragment
// is shaded from its pixel's centre, which (multisampled) may lie just outside the
// triangle, where the coordinate runs on past its edge. Returns its corner count;
// a triangle seen edge on sets `sliver` to its box instead.
int GrownOnScreen(ClipVert* poly, glm::ivec2 size, float reach, ScreenVert* out, PixelBox& sliver) {
    int n = 3;
    ClipVert cut[kMaxVerts];
    for (int plane = 0; plane < 6 && n > 0; ++plane) {
        const int k = plane / 2;
        const float sign = plane % 2 ? -1.f : 1.f;
        n = Cut(poly, n, cut, [&](const ClipVert& v) { return v.p.w + sign * v.p[k]; });
        std::copy(cut, cut + n, poly);
    }
    if (n < 3) return 0;
    ScreenVert s[kMaxVerts];
    for (int i = 0; i < n; ++i) {
        const float w = std::max(poly[i].p.w, 1e-7f);
        s[i] = {(poly[i].p.x / w * 0.5f + 0.5f) * float(size.x), (0.5f - poly[i].p.y / w * 0.5f) * float(size.y),
                poly[i].a / w, 1.f / w};
    }
    // pa and q as affine functions of the screen, from the widest corner triple
    int i1 = 1, i2 = 2;
    float area = 0;
    for (int i = 1; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float ar = (s[i].x - s[0].x) * (s[j].y - s[0].y) - (s[j].x - s[0].x) * (s[i].y - s[0].y);
            if (std::fabs(ar) > std::fabs(area)) area = ar, i1 = i, i2 = j;
        }
    if (std::fabs(area) < 1e-3f) {
        sliver = ScreenBox(s, n, size);
        sliver = {std::max(sliver.x0 - 1, 0), std::max(sliver.y0 - 1, 0), std::min(sliver.x1 + 1, size.x),
                  std::min(sliver.y1 + 1, size.y)};
        return 0;
    }
    auto fit = [&](float ScreenVert::*f, float x, float y) {
        const float e1 = s[i1].*f - s[0].*f, e2 = s[i2].*f - s[0].*f;
        const float dx = (e1 * (s[i2].y - s[0].y) - e2 * (s[i1].y - s[0].y)) / area;
        const float dy = (e2 * (s[i1].x - s[0].x) - e1 * (s[i2].x - s[0].x)) / area;
        return s[0].*f + dx * (x - s[0].x) + dy * (y - s[0].y);
    };
    float lx = s[0].x, hx = lx, ly = s[0].y, hy = ly;
    for (int i = 1; i < n; ++i) lx = std::min(lx, s[i].x), hx = std::max(hx, s[i].x), ly = std::min(ly, s[i].y), hy = std::max(hy, s[i].y);
    lx -= reach, ly -= reach, hx += reach, hy += reach;
    int m = 4;
    ScreenVert g[kMaxVerts], h[kMaxVerts];
    const float xs[4] = {lx, hx, hx, lx}, ys[4] = {ly, ly, hy, hy};
    for (int c = 0; c < 4; ++c) g[c] = {xs[c], ys[c], fit(&ScreenVert::pa, xs[c], ys[c]), fit(&ScreenVert::q, xs[c], ys[c])};
    // each edge pushed out by the reach (a square's, so the corners are covered too)
    const float turn = area > 0 ? 1.f : -1.f;
    for (int i = 0; i < n && m > 0; ++i) {
        const ScreenVert &p = s[i], &q = s[(i + 1) % n];
        const float nx = (q.y - p.y) * turn, ny = -(q.x - p.x) * turn; // outward
        const float push = reach * (std::fabs(nx) + std::fabs(ny));
        m = Cut(g, m, h, [&](const ScreenVert& v) { return push - (nx * (v.x - p.x) + ny * (v.y - p.y)); });
        std::copy(h, h + m, g);
    }
    // and in front of the eye
    m = Cut(g, m, out, [](const ScreenVert& v) { return v.q - 1e-7f; });
    return m;
}

} // namespace

void AddScrolledBoxes(const ScrolledMesh& m, glm::ivec2 size, BoxSet& out) {
    const MeshData& mesh = *m.mesh;
    for (int axis = 0; axis < 2; ++axis) {
        const std::vector<float>& edges = axis == 0 ? m.edges->u : m.edges->v;
        const float now = m.now[2 + axis];
        if (now == m.was[2 + axis] || edges.empty()) continue;
        float d = now - m.was[2 + axis];
        d -= std::round(d); // the texture repeats every unit
        // A little more each way: the GPU rounds the coordinate its own way, so a point
        // right on an edge may read either texel (after a whole turn too).
        const float tiling = m.now[axis], lo = std::min(0.f, d) - kSlack, hi = std::max(0.f, d) + kSlack;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            ClipVert poly[kMaxVerts];
            glm::vec3 p[3];
            bool valid = true;
            for (int c = 0; c < 3; ++c) {
                const uint32_t index = mesh.indices[t + size_t(c)];
                if (index >= mesh.vertices.size()) {
                    valid = false;
                    break;
                }
                const MeshVertex& v = mesh.vertices[index];
                p[c] = v.position;
                poly[c] = {m.toClip * glm::vec4(v.position, 1.f), v.uv[axis] * tiling};
            }
            if (!valid) continue;
            if (m.perspective) {
                const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]), toEye = m.eye - p[0];
                if (glm::dot(n, toEye) < -1e-6f * glm::length(n) * glm::length(toEye)) continue; // culled
            }
            ScreenVert grown[kMaxVerts], cut[kMaxVerts], slab[kMaxVerts];
            PixelBox sliver;
            const int n = GrownOnScreen(poly, size, m.reach, grown, sliver);
            out.Add(sliver);
            if (n < 3) continue;
            float amin = grown[0].pa / grown[0].q, amax = amin;
            for (int i = 1; i < n; ++i) {
                const float a = grown[i].pa / grown[i].q;
                amin = std::min(amin, a), amax = std::max(amax, a);
            }
            // The texel under a point changes when an edge e (+ any whole number k)
            // lies between its coordinate before and after: the slab of coordinates
            // [e + k - now + lo, e + k - now + hi]; a = pa / q with q > 0, so the slab
            // is two straight cuts on screen.
            float slabs = 0;
            for (float e : edges) {
                const float base = e - now;
                slabs += std::max(0.f, std::floor(amax - base - lo) - std::ceil(amin - base - hi) + 1);
            }
            if (slabs > kMaxSlabs) {
                out.Add(ScreenBox(grown, n, size));
                continue;
            }
            for (float e : edges) {
                const float base = e - now, k1 = std::floor(amax - base - lo);
                for (float k = std::ceil(amin - base - hi); k <= k1; ++k) {
                    const float s0 = base + k + lo, s1 = base + k + hi;
                    const int na = Cut(grown, n, cut, [&](const ScreenVert& v) { return v.pa - s0 * v.q; });
                    const int nb = Cut(cut, na, slab, [&](const ScreenVert& v) { return s1 * v.q - v.pa; });
                    out.Add(ScreenBox(slab, nb, size));
                }
            }
        }
    }
}

} // namespace engine
