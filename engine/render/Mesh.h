#pragma once
// Procedural meshes with normals and a library of them behind stable handles.
// Axes follow the scene: +Y up, +Z forward, +X right. Triangles wind so that
// cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};
    void ComputeBounds();
    size_t TriangleCount() const { return indices.size() / 3; }
};

namespace meshgen {
// Unit cube centred on the origin, scaled by size.
MeshData Box(glm::vec3 size = {1, 1, 1});
// Axis along Y, centred on the origin.
MeshData Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Total height includes both caps; clamped to at least 2 * radius.
MeshData Capsule(float radius = 0.5f, float height = 2.f, int segments = 24, int rings = 8);
// On XZ facing +Y, centred on the origin.
MeshData Plane(float width = 10.f, float depth = 10.f, int divisionsX = 1, int divisionsZ = 1);
// On XY facing -Z (towards a camera looking along +Z), centred on the origin.
MeshData Quad(float width = 1.f, float height = 1.f);
// A toothed disc around Y: teeth reach outerRadius, the gaps rootRadius; a centre
// hole of holeRadius when it is above zero.
MeshData Gear(int teeth, float outerRadius = 0.5f, float rootRadius = 0.4f, float thickness = 0.2f,
              float holeRadius = 0.f);
} // namespace meshgen

enum class BuiltinMesh : uint32_t { Cube = 1, Cylinder, Sphere, Capsule, Plane, Quad, Gear, Count };

// Owns the meshes; handles stay valid for the library's lifetime. The renderer
// uploads a mesh on first use and again whenever its version changes.
class MeshLibrary {
public:
    // Registers the built-ins so BuiltinMesh values are their handles; each is made
    // on its first Get, so a start-up that shows none builds none.
    MeshLibrary();
    MeshHandle Add(MeshData data);
    static MeshHandle Builtin(BuiltinMesh m) { return MeshHandle(uint32_t(m)); }
    void Replace(MeshHandle h, MeshData data);
    bool Valid(MeshHandle h) const { return h.id != 0 && h.id < entries_.size(); }
    const MeshData& Get(MeshHandle h) const {
        Entry& e = entries_[Valid(h) ? h.id : 0];
        if (e.make) {
            e.data = e.make();
            e.make = nullptr;
        }
        return e.data;
    }
    // Whether a mesh's data is made yet (a built-in's first Get makes it).
    bool Made(MeshHandle h) const { return !entries_[Valid(h) ? h.id : 0].make; }
    uint32_t Version(MeshHandle h) const { return entries_[Valid(h) ? h.id : 0].version; }
    uint32_t Count() const { return uint32_t(entries_.size()); } // including the unused slot 0

private:
    struct Entry {
        MeshData data;
        uint32_t version = 1;
        MeshData (*make)() = nullptr; // set until a built-in is made
    };
    mutable std::vector<Entry> entries_;
};

} // namespace engine
