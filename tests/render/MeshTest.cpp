/*
 * Checks the generated meshes and the library that hands them out. Generator output goes through
 * index, normal, winding, volume and bounds checks, with SignedVolume giving the enclosed volume
 * and its sign showing whether triangles face outwards. The library tests then follow handles
 * through Get, Replace and Add, watching when a built-in is made and when its version moves. Each
 * test builds its own library, because a first Get or a Replace changes what later calls see.
 */
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// Volume enclosed by a closed mesh: positive when the triangles face outwards.
float SignedVolume(const MeshData& m) {
    // Each triangle forms a tetrahedron with the origin, and the signed volumes add up to the
    // enclosed volume wherever the origin lies, provided the surface is closed. The sum is kept in
    // double to limit rounding over many small terms.
    double v = 0;
    // Written as i + 2 < size so an empty index list does no work; size() - 2 would wrap round,
    // being unsigned.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

struct MeshCase {
    std::string name;
    std::function<MeshData()> make;
    // The gears also carry 0: they get only a sign check, chosen by name.
    float volume;      // expected enclosed volume, 0 for open surfaces
    float tolerance;   // relative
    glm::vec3 extent;  // bounds size
};

TEST(MeshTest, GeneratedMeshesAreWellFormedAndFaceOutwards) {
    // Curved shapes get a 3% to 5% tolerance because flat facets cut inside the true surface: a
    // 32-sided prism inscribed in a circle loses about 0.6%. The tall capsule expects a straight
    // part of 2 - 2 * 0.5 = 1 plus one full sphere, about 1.309. The short one, 0.2 high, must
    // come out as a whole sphere with extent 1.
    const MeshCase cases[] = {
        {"box", [] { return meshgen::Box({1, 2, 3}); }, 6.f, 1e-4f, {1, 2, 3}},
        {"cylinder", [] { return meshgen::Cylinder(0.5f, 2.f, 32); }, kPi * 0.25f * 2.f, 0.03f, {1, 2, 1}},
        {"sphere", [] { return meshgen::Sphere(0.5f, 32, 24); }, 4.f / 3.f * kPi * 0.125f, 0.03f, {1, 1, 1}},
        {"capsule", [] { return meshgen::Capsule(0.5f, 2.f, 32, 12); },
         kPi * 0.25f * 1.f + 4.f / 3.f * kPi * 0.125f, 0.03f, {1, 2, 1}},
        {"capsule no taller than its caps", [] { return meshgen::Capsule(0.5f, 0.2f); }, 4.f / 3.f * kPi * 0.125f,
         0.05f, {1, 1, 1}},
        {"gear", [] { return meshgen::Gear(10, 0.5f, 0.4f, 0.2f); }, 0, 0, {1, 0.2f, 1}},
        {"gear with a hole", [] { return meshgen::Gear(10, 0.5f, 0.4f, 0.2f, 0.1f); }, 0, 0, {1, 0.2f, 1}},
        {"plane", [] { return meshgen::Plane(10, 4, 3, 2); }, 0, 0, {10, 0, 4}},
        {"quad", [] { return meshgen::Quad(2, 1); }, 0, 0, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData m = c.make();
        ASSERT_FALSE(m.indices.empty());
        // These ASSERTs come before the triangle loop because it reads three indices at a time and
        // uses them as subscripts unchecked.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        int disagreeing = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &v = m.vertices[m.indices[i + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, v.position - a.position);
            // The cross product's length is twice the triangle's area, so repeated or collinear
            // corners give zero.
            ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << i / 3;
            // The summed corner normals stand for the intended outward side. A dot product of
            // exactly zero also counts as disagreeing.
            if (glm::dot(face, a.normal + b.normal + v.normal) <= 0) ++disagreeing;
        }
        EXPECT_EQ(disagreeing, 0) << "triangles wound against their normals";
        if (c.volume > 0) {
            EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance);
        } else if (c.name.rfind("gear", 0) == 0) {
            EXPECT_GT(SignedVolume(m), 0.f);
        }
        glm::vec3 size = m.boundsMax - m.boundsMin;
        const float slack = c.name.rfind("gear", 0) == 0 ? 0.02f : 1e-4f; // tips need not sit on the axes
        EXPECT_NEAR(size.x, c.extent.x, slack);
        // Height keeps the tight limit even for gears, since their teeth only affect x and z.
        EXPECT_NEAR(size.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(size.z, c.extent.z, slack);
    }
}

TEST(MeshTest, GearHasTheAskedTeeth) {
    for (int teeth : {3, 8, 12, 24}) {
        MeshData g = meshgen::Gear(teeth, 0.5f, 0.4f, 0.2f, 0.1f);
        // Going round the rim at mid-tooth and mid-gap angles, the top face reaches the
        // tip radius on every tooth and stays at the root in every gap.
        int tips = 0;
        // The normal test keeps top-face vertices and leaves out the sides and the bottom. Each
        // tooth should have two of them at tip radius 0.5, so 8 teeth give 16.
        for (const auto& v : g.vertices)
            if (v.normal.y > 0.99f && std::abs(glm::length(glm::vec2(v.position.x, v.position.z)) - 0.5f) < 1e-4f) ++tips;
        EXPECT_EQ(tips, teeth * 2) << teeth << " teeth";
        // ring area between the hole and the rim, times the thickness
        float volume = SignedVolume(g);
        // The lower bound is a plain ring at root radius 0.4 (0.4² = 0.16, less 0.1² for the
        // hole), about 0.094; the upper bound is one at tip radius 0.5, about 0.151. A toothed rim
        // must fall between them.
        EXPECT_GT(volume, kPi * (0.16f - 0.01f) * 0.2f) << teeth;
        EXPECT_LT(volume, kPi * (0.25f - 0.01f) * 0.2f) << teeth;
    }
}

// A built-in is made on its first Get, the same mesh its generator makes; one
// replaced before anything asked for it keeps the replacement.
TEST(MeshTest, BuiltinsAreMadeOnFirstUse) {
    MeshLibrary lib;
    const std::pair<BuiltinMesh, MeshData> cases[] = {
        {BuiltinMesh::Cube, meshgen::Box()},      {BuiltinMesh::Cylinder, meshgen::Cylinder()},
        {BuiltinMesh::Sphere, meshgen::Sphere()}, {BuiltinMesh::Capsule, meshgen::Capsule()},
        {BuiltinMesh::Plane, meshgen::Plane()},   {BuiltinMesh::Quad, meshgen::Quad()},
        {BuiltinMesh::Gear, meshgen::Gear(12)},
    };
    for (const auto& [builtin, expected] : cases) {
        SCOPED_TRACE(int(builtin));
        const MeshHandle h = MeshLibrary::Builtin(builtin);
        EXPECT_FALSE(lib.Made(h));
        // The version is already 1 before the mesh exists, so that making it can leave the number
        // alone.
        EXPECT_EQ(lib.Version(h), 1u);
        const MeshData& got = lib.Get(h);
        EXPECT_TRUE(lib.Made(h));
        EXPECT_EQ(got.vertices.size(), expected.vertices.size());
        EXPECT_EQ(got.indices, expected.indices);
        EXPECT_EQ(got.boundsMin, expected.boundsMin);
        EXPECT_EQ(got.boundsMax, expected.boundsMax);
        EXPECT_EQ(lib.Version(h), 1u) << "making it is not a change the renderer must upload again";
    }

    // A new library is needed because the gear in lib has already been made.
    MeshLibrary fresh;
    const MeshHandle gear = MeshLibrary::Builtin(BuiltinMesh::Gear);
    fresh.Replace(gear, meshgen::Quad());
    // A quad here shows that Get did not run the gear generator over the replacement.
    EXPECT_EQ(fresh.Get(gear).vertices.size(), meshgen::Quad().vertices.size());
    EXPECT_EQ(fresh.Version(gear), 2u);
}

TEST(MeshTest, LibraryHandlesStayStableAndVersionOnReplace) {
    MeshLibrary lib;
    for (uint32_t b = uint32_t(BuiltinMesh::Cube); b < uint32_t(BuiltinMesh::Count); ++b)
        EXPECT_FALSE(lib.Get(MeshLibrary::Builtin(BuiltinMesh(b))).indices.empty()) << b;
    // 24 is four corners for each of six faces, so corners are not shared between faces with
    // different normals.
    EXPECT_EQ(lib.Get(MeshLibrary::Builtin(BuiltinMesh::Cube)).vertices.size(), 24u);

    MeshHandle h = lib.Add(meshgen::Quad());
    MeshHandle other = lib.Add(meshgen::Box());
    EXPECT_NE(h, other);
    uint32_t before = lib.Version(h);
    lib.Replace(h, meshgen::Sphere());
    EXPECT_GT(lib.Version(h), before);
    // The handle is looked up again after each change instead of holding on to an earlier
    // reference.
    EXPECT_EQ(lib.Get(h).vertices.size(), meshgen::Sphere().vertices.size());
    lib.Add(meshgen::Box()); // growing the library keeps handles meaningful
    EXPECT_EQ(lib.Get(h).vertices.size(), meshgen::Sphere().vertices.size());

    EXPECT_FALSE(lib.Valid(MeshHandle()));
    EXPECT_FALSE(lib.Valid(MeshHandle(12345)));
    EXPECT_TRUE(lib.Get(MeshHandle(12345)).indices.empty());
    lib.Replace(MeshHandle(12345), meshgen::Box()); // ignored
    // This would also catch a Replace that wrote the box into an empty mesh shared by bad handles.
    EXPECT_TRUE(lib.Get(MeshHandle()).indices.empty());
}

} // namespace
} // namespace engine
