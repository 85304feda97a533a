#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/MadeSprites.h"
#include "engine/scene/Renderers.h"

using namespace engine;

namespace {
MeshRenderer* Box(Vector3 at) {
    auto* r = CreateObject("box")->AddComponent<MeshRenderer>();
    r->mesh = MeshLibrary::Builtin(BuiltinMesh::Cube);
    r->transform().SetPosition(at);
    return r;
}
} // namespace

TEST(Graphics, FrameHoldsWhatIsEnabledWithWorldMatricesAndSharedMaterials) {
    Runtime rt;
    auto shared = std::make_shared<MaterialAsset>(Color::Red());
    MeshRenderer* a = Box({1, 2, 3});
    MeshRenderer* b = Box({0, 0, 9});
    MeshRenderer* c = Box({5, 0, 0});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    b->material().SetColor(Color::Blue()); // its own copy; a keeps the shared red
    c->gameObject().SetActive(false);
    shared->SetColor("_EmissionColor", Color::White());

    auto& g = rt.Service<Graphics>();
    g.BuildFrame();
    ASSERT_EQ(g.frame().meshes.size(), 2u);
    EXPECT_EQ(g.frame().meshes[0].material.color, Color::Red());
    EXPECT_EQ(g.frame().meshes[0].material.emission, Color::White());
    EXPECT_EQ(g.frame().meshes[1].material.color, Color::Blue());
    EXPECT_FLOAT_EQ(g.frame().meshes[0].model[3][2], 3.f);

    Destroy(&a->gameObject());
    c->gameObject().SetActive(true);
    rt.Step(1.f / 60); // the null renderer draws nothing, so no frame is built for it
    EXPECT_EQ(g.stats().meshDraws, 0u);
    EXPECT_EQ(g.frame().meshes[0].material.color, Color::Red()) << "still the frame built above";
    g.BuildFrame();
    ASSERT_EQ(g.frame().meshes.size(), 2u);
    for (const MeshDraw& d : g.frame().meshes) EXPECT_NE(d.material.color, Color::Red()) << "a is gone";
}

// Meshes outside the camera's view are left out; a still one keeps its matrix from
// frame to frame, and a move, a new mesh matrix or a new mesh is seen at once.
TEST(Graphics, TheCameraCullsAndStillMeshesKeepTheirMatrices) {
    Runtime rt;
    auto* cam = CreateObject("cam")->AddComponent<SceneCamera>();
    cam->farClip = 100;
    MeshRenderer* ahead = Box({0, 0, 10});
    MeshRenderer* behind = Box({0, 0, -10});
    MeshRenderer* far = Box({0, 0, 150});
    MeshRenderer* edge = Box({0, 0, 10});
    edge->meshMatrix = glm::scale(Matrix4(1), Vector3(1, 1, 1));
    auto& g = rt.Service<Graphics>();
    const auto drawnAt = [&](float z) {
        int n = 0;
        for (const MeshDraw& d : g.frame().meshes) n += std::abs(d.model[3][2] - z) < 1e-3f;
        return n;
    };
    g.BuildFrame();
    EXPECT_EQ(g.frame().meshes.size(), 2u);
    EXPECT_EQ(drawnAt(10), 2);

    behind->transform().SetPosition({0, 0, 20}); // into view
    edge->meshMatrix = glm::translate(Matrix4(1), Vector3(0, 0, 5));
    g.BuildFrame();
    EXPECT_EQ(drawnAt(20), 1);
    EXPECT_EQ(drawnAt(15), 1) << "a new mesh matrix is used at once";
    EXPECT_EQ(drawnAt(10), 1);

    far->meshMatrix = glm::scale(Matrix4(1), Vector3(200)); // big enough to reach into view
    ahead->mesh = MeshLibrary::Builtin(BuiltinMesh::Sphere);
    g.BuildFrame();
    EXPECT_EQ(g.frame().meshes.size(), 4u);

    cam->SetEnabled(false); // no camera: nothing culled
    behind->transform().SetPosition({0, 0, -10});
    g.BuildFrame();
    EXPECT_EQ(g.frame().meshes.size(), 4u);
}

TEST(Graphics, TheDeepestCameraViewsAndLabelsParticlesTrailsAreBuilt) {
    Runtime rt;
    auto* far = CreateObject("far")->AddComponent<SceneCamera>();
    auto* near = CreateObject("near")->AddComponent<SceneCamera>();
    near->depth = 1;
    near->transform().SetPosition({0, 5, -10});
    EXPECT_EQ(rt.Service<Graphics>().mainCamera(), near);
    far->SetEnabled(false);

    auto* label = CreateObject("label")->AddComponent<WorldText>();
    label->SetText("x2");
    auto* burst = CreateObject("burst")->AddComponent<ParticleBurst>();
    burst->Emit(10);
    auto* trail = CreateObject("trail")->AddComponent<TrailRenderer>();
    for (int i = 0; i < 5; ++i) {
        trail->transform().SetPosition({0, 0, float(i)});
        rt.Step(1.f / 60);
    }
    rt.Service<Graphics>().BuildFrame();
    auto& f = rt.Service<Graphics>().frame();
    EXPECT_EQ(f.labels.size(), 1u);
    EXPECT_EQ(f.Text(f.labels[0].textOffset, f.labels[0].textLength), "x2");
    EXPECT_EQ(f.particles.size(), 10u);
    ASSERT_EQ(f.trails.size(), 1u);
    EXPECT_GE(f.trails[0].pointCount, 4u);
    EXPECT_NEAR(f.camera.position.y, 5.f, 1e-4);

    rt.RunFrames(120); // particles die, the trail shrinks to nothing once still
    rt.Service<Graphics>().BuildFrame();
    EXPECT_EQ(f.particles.size(), 0u);
}

// A level holds thousands of bursts, nearly all idle: those cost no update.
TEST(Graphics, IdleBurstsLeaveTheUpdateListUntilTheyEmit) {
    Runtime rt;
    std::vector<ParticleBurst*> bursts;
    for (int i = 0; i < 50; ++i) bursts.push_back(CreateObject("burst")->AddComponent<ParticleBurst>());
    rt.Step(1.f / 60);
    EXPECT_EQ(rt.updateLists().Count(0), 0u);

    bursts[3]->Emit(5);
    bursts[4]->Emit(4);
    EXPECT_EQ(rt.updateLists().Count(0), 2u);
    Destroy(&bursts[4]->gameObject()); // mid-flight: its storage goes back for the next
    rt.RunFrames(2);
    EXPECT_EQ(bursts[3]->aliveCount(), 5);
    rt.Service<Graphics>().BuildFrame();
    EXPECT_EQ(rt.Service<Graphics>().frame().particles.size(), 5u);

    rt.RunFrames(60); // every particle has died
    EXPECT_FALSE(bursts[3]->isPlaying());
    EXPECT_EQ(rt.updateLists().Count(0), 0u);
    bursts[3]->Emit(3);
    bursts[7]->SetEnabled(false);
    bursts[7]->Emit(2); // waits for its enable to fly
    bursts[7]->SetEnabled(true);
    rt.Step(1.f / 60);
    EXPECT_EQ(bursts[3]->aliveCount(), 3);
    EXPECT_EQ(bursts[7]->aliveCount(), 2);
    EXPECT_EQ(rt.updateLists().Count(0), 2u);
}

TEST(Graphics, SpritesMadeInCodeAreMadeOncePerRuntimeIntoItsOwnLibrary) {
    // Two runtimes one after the other: the second may get its graphics at the
    // first one's address, and must still make its own sprites.
    for (int run = 0; run < 2; ++run) {
        Runtime rt;
        SpriteLibrary& sprites = rt.Service<Graphics>().assets().sprites;
        const uint32_t before = sprites.Count();
        int made = 0;
        auto dot = [&made](Graphics& g) {
            ++made;
            Sprite s;
            s.image = SpriteLibrary::Shape(8, [](float x, float y) { return x * x + y * y < 1; });
            return g.assets().sprites.Add(std::move(s));
        };
        MadeSprites& cache = rt.Service<MadeSprites>();
        const SpriteHandle a = cache.Get("A", dot);
        EXPECT_EQ(cache.Get("A", dot).id, a.id);
        EXPECT_NE(cache.Get("B", dot).id, a.id);
        EXPECT_EQ(made, 2) << run;
        EXPECT_EQ(sprites.Count(), before + 2) << run;
        EXPECT_TRUE(sprites.Valid(a)) << run;
    }
}
