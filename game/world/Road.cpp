/*
 * Creates the floor with its side rails, the player's start, the finish line and the level end,
 * then returns pointers to them. Positions and lengths come from RoadLayout, and the floor's mesh,
 * collider and rails share one computed length and centre, so they stay aligned. The reward rows
 * and the sky come from their own build functions, called last.
 */
#include "game/world/Road.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/world/levelend/LevelEndTemplates.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/sky/EnvironmentChanger.h"

namespace Game {

namespace {
// Size and offset go into the mesh matrix, not the transform, so colliders and children added to
// the object are not scaled by them. The matrix scales first and then moves, which keeps offset in
// plain units. Each call makes a new material, so recolouring one painted object leaves the others
// alone.
engine::MeshRenderer* Paint(engine::GameObject* go, engine::Vector3 size, engine::Color color, engine::Vector3 offset) {
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::MeshLibrary::Builtin(engine::BuiltinMesh::Cube);
    mr->meshMatrix = glm::scale(glm::translate(engine::Matrix4(1.f), offset), size);
    mr->SetSharedMaterial(std::make_shared<engine::MaterialAsset>(color));
    return mr;
}
} // namespace

RoadObjects BuildRoad(engine::Scene& scene) {
    using L = RoadLayout;
    using Tags = Game::GlobalVariables;
    RoadObjects out;

    out.road = scene.CreateObject("Road");
    out.road->SetTag(std::string(Tags::TagRoad));
    // The floor starts 10 before the player's start: length is 340 + 10 = 350 and the centre lies
    // at z = -10 + 175 = 165. At 0.5 thick, a centre at y = -0.25 puts the top face at y = 0.
    const float from = -10.f, length = L::Length - from;
    const engine::Vector3 floorCentre{0, -0.25f, from + length * 0.5f};
    engine::MeshRenderer* belt =
        Paint(out.road, {2 * L::HalfWidth, 0.5f, length}, engine::Color{0.32f, 0.34f, 0.38f, 1.f}, floorCentre);
    // The floor is a belt: faint cross stripes that scroll slowly toward the player.
    // Set on its shared material, the road's alone, which the colour listeners recolour.
    belt->sharedMaterial()->params.texture = BandStripes(scene);
    belt->sharedMaterial()->params.textureTiling = {1.f, length / 4.f};
    auto* conveyor = out.road->AddComponent<ConveyorMove>();
    conveyor->_bandSpeed = 0.25f;
    conveyor->_renderer = belt;
    auto* floor = out.road->AddComponent<engine::BoxCollider>();
    floor->SetSize({2 * L::HalfWidth, 0.5f, length});
    floor->SetCenter(floorCentre);
    for (float side : {-1.f, 1.f}) {
        engine::GameObject* edge = scene.CreateObject(side < 0 ? "RoadSideLeft" : "RoadSideRight", &out.road->transform());
        // At 2.5 + 0.15 = 2.65 a rail 0.3 wide has its inner face exactly on the floor's edge.
        edge->transform().SetLocalPosition({side * (L::HalfWidth + 0.15f), 0, 0});
        Paint(edge, {0.3f, 0.4f, length}, engine::Color{0.85f, 0.85f, 0.9f, 1.f}, {0, 0, floorCentre.z});
    }

    out.playerStart = scene.CreateObject("PlayerStart");
    out.playerStart->transform().SetPosition({0, 0, L::StartZ});

    out.finishLine = scene.CreateObject("FinishLine");
    out.finishLine->SetTag(std::string(Tags::TagFinishLine));
    out.finishLine->transform().SetPosition({0, 0, L::FinishLineZ});
    // The strip's underside sits 0.005 above the floor, so the two faces don't flicker against
    // each other.
    Paint(out.finishLine, {2 * L::HalfWidth, 0.05f, 1.f}, engine::Color{1.f, 1.f, 1.f, 1.f}, {0, 0.03f, 0});
    auto* line = out.finishLine->AddComponent<engine::BoxCollider>();
    line->SetSize({2 * L::HalfWidth, 3.f, 1.f});
    line->SetCenter({0, 1.5f, 0});
    line->isTrigger = true;

    out.levelEnd = scene.CreateObject("LevelEnd");
    out.levelEnd->transform().SetPosition({0, 0, L::LevelEndZ});
    // The reward rows and the area past them are what complete an ordinary run.
    BuildLevelEnd(scene, *out.levelEnd);

    out.sky = BuildSky(scene);

    return out;
}

} // namespace Game
