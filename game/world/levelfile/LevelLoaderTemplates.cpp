// The game's object templates, one per record kind. Each makes the hierarchy the
// kind's record expects (the gate under the object carrying its mover, the cylinder
// and the slower under a holder, the anchors of the platforms, the stairs' holder,
// the riser's top point) with a collider, the collider tag the projectiles route by,
// and a plain mesh coloured per family so each kind reads apart on the road.
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/collectables/CollectableTemplates.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/GateTemplates.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/money/Money.h"
#include "game/world/money/MoneyTemplates.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/stairs/StairsController.h"
#include "game/world/turrets/MultiplyBullet.h"
#include "game/world/turrets/TurretTemplates.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using Tags = Game::GlobalVariables;

// How a body looks; size is the full extent along each axis and also sets the collider.
struct Look {
    BuiltinMesh mesh;
    Color color;
    Vector3 size;
};

// Family colours.
const Color kGateColor{0.2f, 0.55f, 1.f, 0.8f};
const Color kPickupColor{1.f, 0.8f, 0.15f, 1.f};
// Several enemy kinds share this red and are told apart by Tint factors from 0.4 for the boss to
// 1.2 for the barrel.
const Color kEnemyColor{0.85f, 0.2f, 0.2f, 1.f};
const Color kObstacleColor{0.45f, 0.45f, 0.5f, 1.f};
const Color kPlatformColor{0.35f, 0.75f, 0.4f, 1.f};
const Color kBoxColor{0.65f, 0.4f, 0.2f, 1.f};
const Color kMoneyColor{0.25f, 0.85f, 0.35f, 1.f};

// A bare object with no mesh, collider or tag, used for holders, anchors and managers.
GameObject* Node(Scene& s, Transform* parent, std::string name) {
    GameObject* go = s.CreateObject(std::move(name), parent);
    return go;
}

// A visible, touchable body: mesh scaled to `size`, a trigger box of the same size
// and the routing tag.
GameObject* Body(Scene& s, Transform* parent, std::string name, const Look& look, std::string_view tag) {
    GameObject* go = Node(s, parent, std::move(name));
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::MeshLibrary::Builtin(look.mesh);
    // The size goes into the mesh matrix and not into the transform, so child nodes such as
    // anchors and TopPoint are not stretched by it.
    mr->meshMatrix = glm::scale(engine::Matrix4(1.f), look.size);
    mr->SetSharedMaterial(std::make_shared<engine::MaterialAsset>(look.color));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(look.size);
    // Raising the centre by half the height puts the bottom of the box at the object's origin. The
    // barrel, 1.2 high, gets its centre at 0.6 and spans 0 to 1.2, so a record can place it by its
    // ground point.
    box->SetCenter({0, look.size.y * 0.5f, 0});
    // A trigger reports overlaps without pushing anything away.
    box->isTrigger = true;
    // Obstacles, the slower and the jumpers pass an empty tag and keep the tag a new object has.
    if (!tag.empty()) go->SetTag(std::string(tag));
    return go;
}

// Scales the colour channels and leaves alpha alone. A factor of 0.5 turns the enemy red 0.85 into
// 0.425; results are not clamped, so 1.2 gives 1.02.
Color Tint(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }

using Builder = std::function<GameObject*(Scene&, Transform*)>;

// Pairs a builder with the kind's own name. No object is made here; the builder runs when the
// template is instantiated.
engine::Prefab Make(LevelObjectTypes kind, Builder build) {
    return engine::Prefab{std::string(LevelObjectTypeName(kind)), std::move(build)};
}

// Cylinders, fractures and slowers are placed through a holder object.
template <class C>
GameObject* BuildHeld(Scene& s, Transform* parent, LevelObjectTypes kind, const Look& look, std::string_view tag,
                      C** made) {
    // The holder carries the kind's name and the child adds "_Body", so the two can be told apart
    // in the scene.
    GameObject* holder = Node(s, parent, std::string(LevelObjectTypeName(kind)));
    GameObject* body = Body(s, &holder->transform(), std::string(LevelObjectTypeName(kind)) + "_Body", look, tag);
    *made = body->AddComponent<C>();
    // The holder is returned because it is the object to be placed; the component on the child
    // goes back through made.
    return holder;
}

// Makes a flat disc, 2 * radius wide and 0.3 thick, with empty anchor objects spread evenly around
// it. P must offer AddParent, through which it learns of each anchor.
template <class P>
GameObject* BuildAnchored(Scene& s, Transform* parent, LevelObjectTypes kind, float radius, int anchors) {
    GameObject* go = Body(s, parent, std::string(LevelObjectTypeName(kind)),
                          {BuiltinMesh::Cylinder, kPlatformColor, {2 * radius, 0.3f, 2 * radius}}, Tags::TagRotatable);
    auto* p = go->AddComponent<P>();
    for (int i = 0; i < anchors; ++i) {
        // The full circle in radians is split evenly: with 8 anchors the step is about 0.785, or
        // 45 degrees.
        const float a = 6.2831853f * float(i) / float(anchors);
        GameObject* anchor = Node(s, &go->transform(), "Anchor_" + std::to_string(i));
        // Anchors sit at 70 percent of the radius and at the height of the disc's top. For radius
        // 2, anchor 0 lands at (1.4, 0.3, 0) and anchor 2 at about (0, 0.3, 1.4). The positions
        // are local, so they turn with the platform.
        anchor->transform().SetLocalPosition({radius * 0.7f * std::cos(a), 0.3f, radius * 0.7f * std::sin(a)});
        // Added in index order, so the platform's list follows the numbering in the anchor names.
        p->AddParent(anchor);
    }
    return go;
}

// One component class serves all the fixed obstacles, so the type has to be set here for the
// object to know which one it is.
GameObject* BuildObstacle(Scene& s, Transform* parent, LevelObjectTypes kind, ObstacleTypes type, BuiltinMesh mesh,
                          Vector3 size) {
    GameObject* go = Body(s, parent, std::string(LevelObjectTypeName(kind)), {mesh, kObstacleColor, size}, "");
    go->AddComponent<Obstacle>()->SetObstacleType(type);
    return go;
}

} // namespace

// Fills a table kind by kind, partly here and partly through helpers that receive the same table.
// Set overwrites, so if two steps register one kind the later one wins. Builders must not refer to
// locals of this function, because they run after it has returned.
LevelLoaderPrefabSettings LevelLoaderPrefabSettings::Default() {
    using K = LevelObjectTypes;
    LevelLoaderPrefabSettings t;
    // The group object has no body of its own, so it has nothing to touch or draw.
    t.Set(K::Gates, Make(K::Gates, [](Scene& s, Transform* p) {
        GameObject* go = Node(s, p, "Gates");
        go->AddComponent<Gates>();
        return go;
    }));
    RegisterGateTemplates(t);

    t.Set(K::EnemyGun, Make(K::EnemyGun, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "EnemyGun", {BuiltinMesh::Capsule, kEnemyColor, {0.8f, 1.8f, 0.8f}}, Tags::TagEnemy);
        go->AddComponent<EnemyGunman>();
        return go;
    }));
    // The touchable gear is a child, and its component is told about the root. Returning the root
    // means that placing it moves the gear as well.
    t.Set(K::Collectable_Capacity, Make(K::Collectable_Capacity, [](Scene& s, Transform* p) {
        GameObject* root = Node(s, p, "Collectable_Capacity");
        GameObject* body = Body(s, &root->transform(), "Capacity", {BuiltinMesh::Gear, Tint(kPickupColor, 0.8f), {1.2f, 0.3f, 1.2f}},
                                Tags::TagCollectableCapacity);
        body->AddComponent<CollectableCapacity>()->SetRootTransform(root);
        return root;
    }));
    // A manager without mesh or collider; the body that can be entered belongs to the
    // MiniGamePrefab template below.
    t.Set(K::MiniGameManager, Make(K::MiniGameManager, [](Scene& s, Transform* p) {
        GameObject* go = Node(s, p, "MiniGameManager");
        go->AddComponent<MiniGameManager>();
        return go;
    }));
    // The collider tag here marks the entry to the mini-game. The object is named "MiniGame",
    // while the template keeps the kind's name.
    t.Set(K::MiniGamePrefab, Make(K::MiniGamePrefab, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "MiniGame", {BuiltinMesh::Cube, kPlatformColor, {3.f, 0.5f, 3.f}}, Tags::TagMiniGameEnter);
        go->AddComponent<MiniGame>();
        return go;
    }));
    t.Set(K::Barrel, Make(K::Barrel, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "Barrel", {BuiltinMesh::Cylinder, Tint(kEnemyColor, 1.2f), {0.9f, 1.2f, 0.9f}},
                              Tags::TagExplosiveBarrel);
        go->AddComponent<ExplosiveBarrel>();
        return go;
    }));
    // Control and movement are two components on the same object, so both act on one transform.
    t.Set(K::Thief, Make(K::Thief, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "Thief", {BuiltinMesh::Capsule, Tint(kEnemyColor, 0.7f), {0.7f, 1.6f, 0.7f}}, Tags::TagThief);
        go->AddComponent<ThiefController>();
        go->AddComponent<ThiefMovement>();
        return go;
    }));
    RegisterTurretTemplates(t);
    t.Set(K::ShootBlock, Make(K::ShootBlock, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "ShootBlock", {BuiltinMesh::Cube, Tint(kEnemyColor, 0.5f), {1.5f, 1.5f, 1.5f}}, Tags::TagShootBlock);
        go->AddComponent<ShootBlock>();
        return go;
    }));
    // One row per fixed obstacle; these kinds differ only in type, shape and size. Saw and Saw2,
    // for example, share the gear mesh at widths 1.5 and 2. A new fixed obstacle needs only a row
    // here.
    const struct {
        K kind;
        ObstacleTypes type;
        BuiltinMesh mesh;
        Vector3 size;
    } obstacles[] = {
        {K::Obstacle_Hammer, ObstacleTypes::Hammer, BuiltinMesh::Cube, {1.f, 2.f, 1.f}},
        {K::Obstacle_Tolvek, ObstacleTypes::Tolvek, BuiltinMesh::Cylinder, {1.2f, 1.2f, 1.2f}},
        {K::Obstacle_Guillotine, ObstacleTypes::Guillotine, BuiltinMesh::Cube, {2.f, 0.3f, 0.3f}},
        {K::Obstacle_Mace, ObstacleTypes::Mace, BuiltinMesh::Sphere, {1.f, 1.f, 1.f}},
        {K::Obstacle_PressMachine, ObstacleTypes::PressMachine, BuiltinMesh::Cube, {2.f, 1.f, 2.f}},
        {K::Obstacle_Saw, ObstacleTypes::Saw, BuiltinMesh::Gear, {1.5f, 0.2f, 1.5f}},
        {K::Obstacle_Saw2, ObstacleTypes::Saw2, BuiltinMesh::Gear, {2.f, 0.2f, 2.f}},
        {K::Obstacle_Spike, ObstacleTypes::Spike, BuiltinMesh::Cube, {2.f, 0.3f, 1.f}},
        {K::Obstacle_Weight, ObstacleTypes::Weight, BuiltinMesh::Cube, {1.2f, 1.2f, 1.2f}},
        {K::Obstacle_WreckingBall, ObstacleTypes::WreckingBall, BuiltinMesh::Sphere, {1.5f, 1.5f, 1.5f}},
    };
    // The row is captured by value: the array is a local and is gone by the time a builder runs.
    for (const auto& o : obstacles)
        t.Set(o.kind, Make(o.kind, [o](Scene& s, Transform* p) { return BuildObstacle(s, p, o.kind, o.type, o.mesh, o.size); }));
    // The slower is a thin plate, 3 wide and 0.05 high, under a holder. The local pointer only
    // receives the component that BuildHeld hands back.
    t.Set(K::Obstacle_Slower, Make(K::Obstacle_Slower, [](Scene& s, Transform* p) {
        Slower* slower = nullptr;
        return BuildHeld(s, p, K::Obstacle_Slower, {BuiltinMesh::Cube, Color{0.3f, 0.3f, 0.8f, 0.7f}, {3.f, 0.05f, 2.f}}, "",
                         &slower);
    }));
    // Radius 2 gives a disc 4 wide.
    t.Set(K::CenteredRotatingPlatform, Make(K::CenteredRotatingPlatform, [](Scene& s, Transform* p) {
        return BuildAnchored<CenteredRotatingPlatform>(s, p, K::CenteredRotatingPlatform, 2.f, 8);
    }));
    t.Set(K::RiserPlatform, Make(K::RiserPlatform, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "RiserPlatform", {BuiltinMesh::Cube, Tint(kPlatformColor, 0.8f), {1.5f, 1.f, 1.5f}},
                              Tags::TagRiserPlatform);
        auto* riser = go->AddComponent<RiserPlatform>();
        GameObject* top = Node(s, &go->transform(), "TopPoint");
        // The body is 1 high and its collider starts at 0, so this point lies exactly on the top
        // face. As a child it moves with the platform.
        top->transform().SetLocalPosition({0, 1.f, 0});
        riser->SetPlatformTopPoint(top);
        return go;
    }));
    // The three jumpers share one component and differ in type and in length along z: 2, 3 and 4.
    const struct {
        K kind;
        JumperTypes type;
        float length;
    } jumpers[] = {{K::Jumper, JumperTypes::Jumper, 2.f}, {K::Jumper1, JumperTypes::Jumper1, 3.f}, {K::Jumper2, JumperTypes::Jumper2, 4.f}};
    // As with the obstacles, each builder takes a copy of its row.
    for (const auto& j : jumpers)
        t.Set(j.kind, Make(j.kind, [j](Scene& s, Transform* p) {
            GameObject* go = Body(s, p, std::string(LevelObjectTypeName(j.kind)),
                                  {BuiltinMesh::Cube, Tint(kPlatformColor, 1.2f), {2.f, 0.5f, j.length}}, "");
            go->AddComponent<Jumper>()->SetType(j.type);
            return go;
        }));
    // Radius 1.8 gives a disc 3.6 wide, with its anchors 1.26 from the centre.
    t.Set(K::RotatingPlatform, Make(K::RotatingPlatform, [](Scene& s, Transform* p) {
        return BuildAnchored<RotatingPlatform>(s, p, K::RotatingPlatform, 1.8f, 8);
    }));
    // Reports the same obstacle type as the fixed mace but travels, so it also carries a Moveable.
    // The mover is added first because the mace is then given a pointer to it.
    t.Set(K::Obstacle_MovingMace, Make(K::Obstacle_MovingMace, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "Obstacle_MovingMace", {BuiltinMesh::Sphere, Tint(kObstacleColor, 0.8f), {1.f, 1.f, 1.f}}, "");
        auto* mover = go->AddComponent<Moveable>();
        auto* mace = go->AddComponent<MovingObstacleMace>();
        mace->SetObstacleType(ObstacleTypes::Mace);
        mace->SetMoveable(mover);
        return go;
    }));
    RegisterMoneyTemplates(t);
    // A flat strip, 5 wide and 0.1 high, tagged as the finish line so that crossing it can be
    // recognised.
    t.Set(K::CalendarLevelEnd, Make(K::CalendarLevelEnd, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "CalendarLevelEnd", {BuiltinMesh::Cube, Color{1.f, 1.f, 1.f, 1.f}, {5.f, 0.1f, 1.f}},
                              Tags::TagFinishLine);
        go->AddComponent<CalendarLevelEnd>();
        return go;
    }));
    // The largest enemy body: 4 high, so its collider is centred at 2.
    t.Set(K::LevelEndBoss, Make(K::LevelEndBoss, [](Scene& s, Transform* p) {
        GameObject* go = Body(s, p, "LevelEndBoss", {BuiltinMesh::Capsule, Tint(kEnemyColor, 0.4f), {2.f, 4.f, 2.f}},
                              Tags::TagCalendarBoss);
        go->AddComponent<LevelEndBossController>();
        return go;
    }));
    AddCollectableTemplates(t);
    AddBoxTemplates(t);
    return t;
}

} // namespace Game
