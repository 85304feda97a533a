#pragma once
// Where a kept frame must be drawn again: a few screen boxes, and the parts of a mesh
// whose nearest-sampled texture only slid along it. A scrolling belt looks different
// only where one of its stripes' edges passed, a few rows of pixels per stripe, not
// the whole floor.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Image;
struct MeshData;

// A rectangle of target pixels, x0/y0 inclusive and x1/y1 exclusive, y from the top.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    uint64_t Area() const { return Empty() ? 0 : uint64_t(x1 - x0) * uint64_t(y1 - y0); }
    void Add(const PixelBox& b) {
        if (b.Empty()) return;
        if (Empty()) {
            *this = b;
            return;
        }
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    bool Meets(const PixelBox& b, int gap = 0) const {
        return !Empty() && !b.Empty() && x0 <= b.x1 + gap && b.x0 <= x1 + gap && y0 <= b.y1 + gap && b.y0 <= y1 + gap;
    }
    // GL scissor space (x, y from the bottom, w, h) of a target this tall.
    glm::ivec4 Gl(int height) const { return {x0, height - y1, x1 - x0, y1 - y0}; }
};

// The pixels a screen-space rectangle touches, a pixel wider all round (filtering,
// rounding), clamped to the target.
PixelBox PaddedBox(float lx, float ly, float hx, float hy, glm::ivec2 size);

// A few boxes that cover everything added to them and never meet one another, so
// drawing each box once draws every pixel once. Past its room, the two boxes whose
// union wastes the fewest pixels become one: a frame is drawn in at most kRoom passes.
class BoxSet {
public:
    static constexpr int kRoom = 32;
    static constexpr int kGap = 4; // boxes this close are one pass, not two

    void Clear() { count_ = 0; }
    void Add(const PixelBox& b);
    void Add(const BoxSet& s) {
        for (const PixelBox& b : s) Add(b);
    }
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    uint64_t Area() const;
    const PixelBox* begin() const { return boxes_; }
    const PixelBox* end() const { return boxes_ + count_; }

private:
    void Absorb(PixelBox b);
    PixelBox boxes_[kRoom + 1];
    int count_ = 0;
};

// The texture coordinates, in [0, 1) of mesh uv space (v from the image's bottom
// row), at which an image's texels change from one column (u) or row (v) to the
// next. A texture slid along u changes the picture only where a u edge passes.
struct TexelEdges {
    uint32_t version = 0; // of the sprite they were read from; 0: not read yet
    std::vector<float> u, v;
    void Read(const Image& image);
};

// What a scrolled mesh is drawn with: its model to clip space, its texture
// transform before and after (tiling xy, the same in both, offset zw), the texture's
// edges, and which side of its triangles faces the camera.
struct ScrolledMesh {
    const MeshData* mesh;
    glm::mat4 toClip;
    glm::vec4 was, now;
    const TexelEdges* edges;
    bool perspective; // back faces (culled when drawn) are those facing away from `eye`
    glm::vec3 eye;    // the camera in the model's space
    // Pixels a shaded point may stand off its triangle, each way: multisampled, a
    // pixel's centre outside it is shaded when a sample is inside (half a pixel);
    // single-sampled, only centres inside are.
    float reach = 0.5f;
};

// Adds to `out` the boxes where a mesh with a repeating, nearest-sampled texture
// looks different once the texture's offset moved as `m` says. Pixels outside them
// sample the same texel before and after (for a fragment sampled inside its
// triangle: the lit shader reads the texture coordinate at the centroid). Triangles
// the cut would take too long for add their whole visible box.
void AddScrolledBoxes(const ScrolledMesh& m, glm::ivec2 size, BoxSet& out);

} // namespace engine
