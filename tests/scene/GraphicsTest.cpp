#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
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

    auto& g = Graphics::Get();
    g.BuildFrame();
    ASSERT_EQ(g.frame().meshes.size(), 2u);
    EXPECT_EQ(g.frame().meshes[0].material.color, Color::Red());
    EXPECT_EQ(g.frame().meshes[0].material.emission, Color::White());
    EXPECT_EQ(g.frame().meshes[1].material.color, Color::Blue());
    EXPECT_FLOAT_EQ(g.frame().meshes[0].model[3][2], 3.f);

    Destroy(&a->gameObject());
    c->gameObject().SetActive(true);
    rt.Step(1.f / 60); // renders through the null renderer
    EXPECT_EQ(g.frame().meshes.size(), 2u);
    EXPECT_EQ(g.stats().meshDraws, 2u);
}

TEST(Graphics, TheDeepestCameraViewsAndLabelsParticlesTrailsAreBuilt) {
    Runtime rt;
    auto* far = CreateObject("far")->AddComponent<SceneCamera>();
    auto* near = CreateObject("near")->AddComponent<SceneCamera>();
    near->depth = 1;
    near->transform().SetPosition({0, 5, -10});
    EXPECT_EQ(Graphics::Get().mainCamera(), near);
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
    auto& f = Graphics::Get().frame();
    EXPECT_EQ(f.labels.size(), 1u);
    EXPECT_EQ(f.Text(f.labels[0].textOffset, f.labels[0].textLength), "x2");
    EXPECT_EQ(f.particles.size(), 10u);
    ASSERT_EQ(f.trails.size(), 1u);
    EXPECT_GE(f.trails[0].pointCount, 4u);
    EXPECT_NEAR(f.camera.position.y, 5.f, 1e-4);

    rt.RunFrames(120); // particles die, the trail shrinks to nothing once still
    Graphics::Get().BuildFrame();
    EXPECT_EQ(f.particles.size(), 0u);
}
