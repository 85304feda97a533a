// Each template makes the hierarchy the kind's record expects (the slower under a
// holder, the anchors of the platforms, the riser's top point) with a collider, the
// collider tag the projectiles route by, and a plain mesh coloured per family so
// each kind reads apart on the road.
#include "game/world/levelfile/RoadTemplates.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using Tags = Game::GlobalVariables;
using namespace parts;

// Family colours.
const Color kPickupColor{1.f, 0.8f, 0.15f, 1.f};
const Color kEnemyColor{0.85f, 0.2f, 0.2f, 1.f};
const Color kObstacleColor{0.45f, 0.45f, 0.5f, 1.f};
const Color kPlatformColor{0.35f, 0.75f, 0.4f, 1.f};

template <class P>
GameObject* BuildAnchored(Scene& s, Transform* parent, const RoadKind& kind, float radius, int anchors) {
    GameObject* go = Body(s, parent, std::string(kind.name),
                          {BuiltinMesh::Cylinder, kPlatformColor, {2 * radius, 0.3f, 2 * radius}}, Tags::TagRotatable);
    auto* p = go->AddComponent<P>();
    for (int i = 0; i < anchors; ++i) {
        const float a = 6.2831853f * float(i) / float(anchors);
        GameObject* anchor = Node(s, &go->transform(), "Anchor_" + std::to_string(i),
                                  {radius * 0.7f * std::cos(a), 0.3f, radius * 0.7f * std::sin(a)});
        p->AddParent(anchor);
    }
    return go;
}

// An obstacle's mesh and size by its type.
Look ObstacleLook(ObstacleTypes type) {
    switch (type) {
    case ObstacleTypes::Hammer: return {BuiltinMesh::Cube, kObstacleColor, {1.f, 2.f, 1.f}};
    case ObstacleTypes::Tolvek: return {BuiltinMesh::Cylinder, kObstacleColor, {1.2f, 1.2f, 1.2f}};
    case ObstacleTypes::Guillotine: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 0.3f, 0.3f}};
    case ObstacleTypes::Mace: return {BuiltinMesh::Sphere, kObstacleColor, {1.f, 1.f, 1.f}};
    case ObstacleTypes::PressMachine: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 1.f, 2.f}};
    case ObstacleTypes::Saw: return {BuiltinMesh::Gear, kObstacleColor, {1.5f, 0.2f, 1.5f}};
    case ObstacleTypes::Saw2: return {BuiltinMesh::Gear, kObstacleColor, {2.f, 0.2f, 2.f}};
    case ObstacleTypes::Spike: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 0.3f, 1.f}};
    case ObstacleTypes::Weight: return {BuiltinMesh::Cube, kObstacleColor, {1.2f, 1.2f, 1.2f}};
    default: return {BuiltinMesh::Sphere, kObstacleColor, {1.5f, 1.5f, 1.5f}}; // the wrecking ball
    }
}

} // namespace

GameObject* BuildGates(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "Gates");
    go->AddComponent<Gates>();
    return go;
}

GameObject* BuildEnemyGunman(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "EnemyGun", {BuiltinMesh::Capsule, kEnemyColor, {0.8f, 1.8f, 0.8f}}, Tags::TagEnemy);
    go->AddComponent<EnemyGunman>();
    return go;
}

GameObject* BuildCapacity(Scene& s, Transform* p, const RoadKind&) {
    GameObject* root = Node(s, p, "Collectable_Capacity");
    GameObject* body = Body(s, &root->transform(), "Capacity", {BuiltinMesh::Gear, Shade(kPickupColor, 0.8f), {1.2f, 0.3f, 1.2f}},
                            Tags::TagCollectableCapacity);
    body->AddComponent<CollectableCapacity>()->SetRootTransform(root);
    return root;
}

GameObject* BuildMiniGameManager(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "MiniGameManager");
    go->AddComponent<MiniGameManager>();
    return go;
}

GameObject* BuildMiniGame(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "MiniGame", {BuiltinMesh::Cube, kPlatformColor, {3.f, 0.5f, 3.f}}, Tags::TagMiniGameEnter);
    go->AddComponent<MiniGame>();
    return go;
}

GameObject* BuildBarrel(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "Barrel", {BuiltinMesh::Cylinder, Shade(kEnemyColor, 1.2f), {0.9f, 1.2f, 0.9f}},
                          Tags::TagExplosiveBarrel);
    go->AddComponent<ExplosiveBarrel>();
    return go;
}

GameObject* BuildThief(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "Thief", {BuiltinMesh::Capsule, Shade(kEnemyColor, 0.7f), {0.7f, 1.6f, 0.7f}}, Tags::TagThief);
    go->AddComponent<ThiefController>();
    go->AddComponent<ThiefMovement>();
    return go;
}

GameObject* BuildShootBlock(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "ShootBlock", {BuiltinMesh::Cube, Shade(kEnemyColor, 0.5f), {1.5f, 1.5f, 1.5f}}, Tags::TagShootBlock);
    go->AddComponent<ShootBlock>();
    return go;
}

GameObject* BuildObstacle(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<ObstacleTypes>(kind.variant);
    GameObject* go = Body(s, p, std::string(kind.name), ObstacleLook(type), "");
    go->AddComponent<Obstacle>()->SetObstacleType(type);
    return go;
}

// The band is placed inside its holder by the record's envelope.
GameObject* BuildSlower(Scene& s, Transform* p, const RoadKind& kind) {
    GameObject* holder = Node(s, p, std::string(kind.name));
    GameObject* band = Body(s, &holder->transform(), std::string(kind.name) + "_Body",
                            {BuiltinMesh::Cube, Color{0.3f, 0.3f, 0.8f, 0.7f}, {3.f, 0.05f, 2.f}}, "");
    band->AddComponent<Slower>();
    return holder;
}

GameObject* BuildCenteredRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<CenteredRotatingPlatform>(s, p, kind, 2.f, 8);
}

GameObject* BuildRiserPlatform(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "RiserPlatform", {BuiltinMesh::Cube, Shade(kPlatformColor, 0.8f), {1.5f, 1.f, 1.5f}},
                          Tags::TagRiserPlatform);
    auto* riser = go->AddComponent<RiserPlatform>();
    GameObject* top = Node(s, &go->transform(), "TopPoint", {0, 1.f, 0});
    riser->SetPlatformTopPoint(top);
    return go;
}

GameObject* BuildJumper(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<JumperTypes>(kind.variant);
    const float length = type == JumperTypes::Jumper2 ? 4.f : type == JumperTypes::Jumper1 ? 3.f : 2.f;
    GameObject* go = Body(s, p, std::string(kind.name), {BuiltinMesh::Cube, Shade(kPlatformColor, 1.2f), {2.f, 0.5f, length}}, "");
    go->AddComponent<Jumper>()->SetType(type);
    return go;
}

GameObject* BuildRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<RotatingPlatform>(s, p, kind, 1.8f, 8);
}

GameObject* BuildMovingMace(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "Obstacle_MovingMace", {BuiltinMesh::Sphere, Shade(kObstacleColor, 0.8f), {1.f, 1.f, 1.f}}, "");
    auto* mover = go->AddComponent<Moveable>();
    auto* mace = go->AddComponent<MovingObstacleMace>();
    mace->SetObstacleType(ObstacleTypes::Mace);
    mace->SetMoveable(mover);
    return go;
}

GameObject* BuildCalendarLevelEnd(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "CalendarLevelEnd", {BuiltinMesh::Cube, Color{1.f, 1.f, 1.f, 1.f}, {5.f, 0.1f, 1.f}},
                          Tags::TagFinishLine);
    go->AddComponent<CalendarLevelEnd>();
    return go;
}

GameObject* BuildLevelEndBoss(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "LevelEndBoss", {BuiltinMesh::Capsule, Shade(kEnemyColor, 0.4f), {2.f, 4.f, 2.f}},
                          Tags::TagCalendarBoss);
    go->AddComponent<LevelEndBossController>();
    return go;
}

} // namespace Game
