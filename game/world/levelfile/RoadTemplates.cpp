// Each template makes the hierarchy the kind's record expects (the slower under a
// holder, the anchors of the platforms, the riser's top point) with a collider, the
// collider tag the projectiles route by, and a plain mesh coloured per family so
// each kind reads apart on the road.
#include "game/world/levelfile/RoadTemplates.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/AnimationCurve.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "kit/components/SceneComponents.h"
#include "kit/components/TriggerListener.h"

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
const Color kObstacleColor{0.45f, 0.45f, 0.5f, 1.f};
const Color kPlatformColor{0.35f, 0.75f, 0.4f, 1.f};
// Obstacles carry a red hazard cap; jump pads and slowing bands their own hues.
const Color kHazardColor{0.9f, 0.15f, 0.1f, 1.f};
// Degrees per second the rotating platforms turn.
constexpr float kPlatformTurn = 30.f;
const Color kJumperColor{1.f, 0.55f, 0.1f, 1.f};
const Color kSlowerColor{0.3f, 0.35f, 0.85f, 1.f};

void UseStripes(Scene& s, engine::MeshRenderer& r, engine::Vector2 tiling) {
    engine::MaterialAsset& m = r.material();
    m.params.texture = BandStripes(s);
    m.params.textureTiling = tiling;
}

// A spinning part: the kit's rotator, degrees per second about each axis.
Trellan::Rotator* Spin(GameObject& go, Vector3 degreesPerSecond) {
    auto* r = go.AddComponent<Trellan::Rotator>();
    r->_xForceDirection = degreesPerSecond.x;
    r->_yForceDirection = degreesPerSecond.y;
    r->_zForceDirection = degreesPerSecond.z;
    return r;
}

// A turning disc; the centred one also has a hub, the other a bar across it.
template <class P>
GameObject* BuildAnchored(Scene& s, Transform* parent, const RoadKind& kind, float radius, int anchors) {
    GameObject* go = Body(s, parent, std::string(kind.name),
                          {BuiltinMesh::Cylinder, kPlatformColor, {2 * radius, 0.3f, 2 * radius}}, Tags::TagRotatable);
    Spin(*go, {0, kPlatformTurn, 0});
    if constexpr (std::is_same_v<P, CenteredRotatingPlatform>)
        Part(s, &go->transform(), "Hub", BuiltinMesh::Cylinder, {0.6f, 0.5f, 0.6f}, Material(Shade(kPlatformColor, 0.6f)));
    else
        Part(s, &go->transform(), "Bar", BuiltinMesh::Cube, {2 * radius, 0.35f, 0.3f}, Material(Shade(kPlatformColor, 0.6f)));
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

namespace {
// Every obstacle: its body, a red hazard cap on top, a burst for contacts and stopped
// shots; the saws spin their blade.
GameObject* ObstacleBody(Scene& s, Transform* p, const std::string& name, const Look& look) {
    GameObject* go = Body(s, p, name, look, "");
    Part(s, &go->transform(), "Hazard", BuiltinMesh::Cube, {look.size.x * 0.9f, 0.12f, look.size.z * 0.9f},
         Material(kHazardColor, Shade(kHazardColor, 0.3f)), {0, look.size.y * 0.5f + 0.06f, 0});
    go->AddComponent<ObstacleCollision>();
    return go;
}
} // namespace

GameObject* BuildObstacle(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<ObstacleTypes>(kind.variant);
    GameObject* go = ObstacleBody(s, p, std::string(kind.name), ObstacleLook(type));
    auto* obstacle = go->AddComponent<Obstacle>();
    obstacle->SetObstacleType(type);
    obstacle->_hitParticle = AddBurst(s, &go->transform(), kHazardColor);
    if (type == ObstacleTypes::Saw || type == ObstacleTypes::Saw2) {
        const Look look = ObstacleLook(type);
        GameObject* blade = Part(s, &go->transform(), "Blade", BuiltinMesh::Gear,
                                 {look.size.x * 0.8f, 0.25f, look.size.z * 0.8f}, Material(Shade(kObstacleColor, 1.4f)));
        Spin(*blade, {0, 360.f, 0});
    }
    return go;
}

// The band is placed inside its holder by the record's envelope; its stripes
// scroll toward the player.
GameObject* BuildSlower(Scene& s, Transform* p, const RoadKind& kind) {
    GameObject* holder = Node(s, p, std::string(kind.name));
    GameObject* band = Body(s, &holder->transform(), std::string(kind.name) + "_Body",
                            {BuiltinMesh::Cube, Color{kSlowerColor.r, kSlowerColor.g, kSlowerColor.b, 0.85f}, {3.f, 0.06f, 2.f}},
                            "");
    band->AddComponent<Slower>();
    band->AddComponent<SlowerCollision>();
    if (auto* r = band->GetComponent<engine::MeshRenderer>()) UseStripes(s, *r, {1.f, 2.f});
    band->AddComponent<SlowerMove>()->_bandSpeed = 0.8f;
    return holder;
}

GameObject* BuildCenteredRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<CenteredRotatingPlatform>(s, p, kind, 2.f, 8);
}

// Three pieces of 1.2 m, bottom first, under a stack node; the top point rides the
// top piece. Each counted hit breaks a piece: the 0.45 s cooldown paces them, so the
// plain gun frees the carried object in the 24 m before it reaches the stack.
GameObject* BuildRiserPlatform(Scene& s, Transform* p, const RoadKind&) {
    constexpr int kPieces = 3;
    constexpr float kPiece = PlatformPiece::kDrop, kWidth = 1.5f;
    GameObject* go = Node(s, p, "RiserPlatform");
    AddTrigger(*go, {kWidth, kPieces * kPiece, kWidth}, {0, kPieces * kPiece * 0.5f, 0}, Tags::TagRiserPlatform);
    auto* riser = go->AddComponent<RiserPlatform>();
    riser->_platformHitCountThresh = 1;
    riser->EaseTry = std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    riser->_hitParticle = AddBurst(s, &go->transform(), Shade(kPlatformColor, 1.2f));
    auto* body = ListenFor(*go, {Tags::TagPlayer});
    riser->_triggerListener = body;
    GameObject* stack = Node(s, &go->transform(), "Stack");
    GameObject* top = nullptr;
    for (int i = 0; i < kPieces; ++i) {
        GameObject* piece = Node(s, &stack->transform(), "Piece_" + std::to_string(i), {0, float(i) * kPiece, 0});
        const Color c = Shade(kPlatformColor, i % 2 ? 0.75f : 0.95f);
        auto* pp = piece->AddComponent<PlatformPiece>();
        pp->_renderer = AddMesh(*piece, BuiltinMesh::Cube, {kWidth, kPiece * 0.96f, kWidth}, c, {0, kPiece * 0.5f, 0});
        pp->DestroyParticle = AddBurst(s, &piece->transform(), c);
        riser->_pieces.push_back(pp);
        top = piece;
    }
    riser->SetPlatformTopPoint(Node(s, &top->transform(), "TopPoint", {0, kPiece, 0}));
    return go;
}

// A ramp in the jump pads' orange with a white arrow down its middle; the longer
// kinds are longer ramps.
GameObject* BuildJumper(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<JumperTypes>(kind.variant);
    const float length = type == JumperTypes::Jumper2 ? 4.f : type == JumperTypes::Jumper1 ? 3.f : 2.f;
    GameObject* go = Body(s, p, std::string(kind.name), {BuiltinMesh::Cube, kJumperColor, {2.f, 0.5f, length}}, "");
    Part(s, &go->transform(), "Arrow", BuiltinMesh::Cube, {0.4f, 0.05f, length * 0.7f}, Material(Color{1, 1, 1, 1}),
         {0, 0.27f, 0});
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    auto* jumper = go->AddComponent<Jumper>();
    jumper->SetType(type);
    jumper->_triggerListener = listener;
    return go;
}

GameObject* BuildRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<RotatingPlatform>(s, p, kind, 1.8f, 8);
}

// A spiked ball that spins as it rolls; the spin is its authored motion.
GameObject* BuildMovingMace(Scene& s, Transform* p, const RoadKind&) {
    const Vector3 size{1.2f, 1.2f, 1.2f};
    GameObject* go = Node(s, p, "Obstacle_MovingMace");
    AddTrigger(*go, size, {0, size.y * 0.5f, 0});
    go->AddComponent<ObstacleCollision>();
    GameObject* ball = Part(s, &go->transform(), "Ball", BuiltinMesh::Sphere, size, Material(Shade(kObstacleColor, 0.8f)),
                            {0, size.y * 0.5f, 0});
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 spike{0.25f, 0.25f, 0.25f};
        spike[axis] = size[axis] * 1.5f;
        AddMesh(*ball, BuiltinMesh::Cube, spike, kHazardColor);
    }
    auto* mover = go->AddComponent<Moveable>();
    auto* mace = go->AddComponent<MovingObstacleMace>();
    mace->SetObstacleType(ObstacleTypes::Mace);
    mace->SetMoveable(mover);
    mace->_hitParticle = AddBurst(s, &go->transform(), kHazardColor);
    mace->_doAnimation = Spin(*ball, {-240.f, 0, 0});
    return go;
}

GameObject* BuildCalendarLevelEnd(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Body(s, p, "CalendarLevelEnd", {BuiltinMesh::Cube, Color{1.f, 1.f, 1.f, 1.f}, {5.f, 0.1f, 1.f}},
                          Tags::TagFinishLine);
    go->AddComponent<CalendarLevelEnd>();
    return go;
}

} // namespace Game
