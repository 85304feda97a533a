/*
 * Turns the gun's settings into prefabs, pools and the gun's object tree, then connects them to
 * the game's services. MakeGunTemplates comes first, since BuildPooler and BuildGun both take its
 * result: the pools receive the projectile and trail prefabs, the magazine the step clip and
 * bullet models. BindGun runs last, on a finished rig, and joins the shooter to the projectile
 * pool. Projectiles and the bullets in the magazine's slots share one table of models, so a change
 * to it reaches both.
 */
#include "game/player/gun/GunTemplate.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"

namespace Game {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::MeshLibrary;
using engine::Transform;
using engine::Vector3;
using namespace parts;

namespace {

constexpr int kModels = 10;

} // namespace

GunTemplates MakeGunTemplates(const GunSettings& s) {
    GunTemplates t;

    // One model per power level: a ball that grows a little and changes colour.
    auto vfx = std::make_shared<BulletVFXSettings>();
    // Runs from 0 to kModels inclusive, eleven models. Colours wrap when the list is shorter: with
    // three, level 4 takes entry 1. At a radius of 0.14 the diameter grows from 0.28 at level 0 to
    // 0.392 at level 10.
    for (int level = 0; level <= kModels; ++level) {
        Color c = s.BulletColors.empty() ? Color::White() : s.BulletColors[size_t(level) % s.BulletColors.size()];
        auto material = Material(c);
        const float size = 2 * s.ProjectileRadius * (1 + 0.04f * float(level));
        auto model = std::make_shared<engine::Prefab>();
        model->name = "BulletModel_" + std::to_string(level);
        // The lambda can run after this function has returned, so it captures material and size by
        // value and refers to neither s nor the loop's locals.
        model->build = [material, size](engine::Scene& scene, Transform* parent) {
            GameObject* go = scene.CreateObject("Model", parent);
            AddMesh(*go, BuiltinMesh::Sphere, Vector3(size), material);
            return go;
        };
        vfx->bullets.push_back({level, model});
    }
    vfx->SetBulletDataLevels();
    t.vfx = vfx;

    // Trails are built in the level 1 colour whatever the projectile's level; a list of one entry
    // has no such colour and gives white.
    auto trailColor = s.BulletColors.size() > 1 ? s.BulletColors[1] : Color::White();
    const float trailTime = s.TrailTime, trailWidth = s.TrailWidth;
    auto trail = std::make_shared<engine::Prefab>();
    trail->name = "BulletTrail";
    trail->build = [trailColor, trailTime, trailWidth](engine::Scene& scene, Transform* parent) {
        GameObject* go = scene.CreateObject("BulletTrail", parent);
        go->SetTag(kBulletTrailTag);
        auto* r = go->AddComponent<engine::TrailRenderer>();
        r->time = trailTime;
        r->width = trailWidth;
        r->color = trailColor;
        return go;
    };
    t.trail = trail;

    const float radius = s.ProjectileRadius, initScale = s.BulletInitScale;
    auto projectile = std::make_shared<engine::Prefab>();
    projectile->name = "ShooterObject";
    projectile->build = [vfx, radius, initScale](engine::Scene& scene, Transform* parent) {
        GameObject* go = scene.CreateObject("ShooterObject", parent);
        go->SetTag(std::string(Game::GlobalVariables::TagShooterObject));
        auto* col = go->AddComponent<engine::SphereCollider>();
        // A trigger on a kinematic body without gravity: overlaps are reported, but the shot is
        // neither pushed nor pulled down, so its movement is left to script.
        col->isTrigger = true;
        col->SetRadius(radius);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* shot = go->AddComponent<ShooterObject>();
        shot->bulletSettings = vfx;
        shot->_initScale = initScale;
        // The models hang straight under the projectile: fewer transforms to move.
        shot->_bulletParents.assign(kModels, &go->transform());
        shot->_trailParent = &Node(scene, &go->transform(), "TrailParent", {0, 0, -radius})->transform();
        shot->BuildModels();
        go->AddComponent<ShooterObjectCollision>();
        return go;
    };
    t.projectile = projectile;

    // The step clip: fires in the middle of each step, returns the lit slots near its end.
    auto steps = std::make_shared<engine::AnimatorController>();
    steps->AddFloat("SpeedMultiplier", 0);
    steps->AddTrigger("GearStart");
    steps->AddTrigger("GearStop");
    auto& base = steps->AddLayer("Base");
    base.AddState("Idle", 1.f, true);
    // SpeedMultiplier starts at 0, so a step stands still until it is raised. With a StepLength of
    // 1 and a multiplier of 2, a step takes half a second and the default event times fall at 0.25
    // s and 0.425 s. Parameters, states and events are tied by name, so a renamed string must
    // change wherever it is used.
    base.AddState("Step", s.StepLength, true)
        .SetSpeedParameter("SpeedMultiplier")
        .AddEvent(s.FireEventTime, "EventMoveEnd")
        .AddEvent(s.WaitPointEventTime, "EventMoveWaitPoint");
    base.AddTransition("Any", "Step").If("GearStart");
    base.AddTransition("Any", "Idle").If("GearStop");
    t.gearSteps = steps;
    return t;
}

Pooler* BuildPooler(engine::Scene& scene, const GunSettings& s, const GunTemplates& t) {
    engine::Runtime& rt = scene.runtime();
    // Components are added first and get their fields afterwards, all before EndConstruction; an
    // early return added in between would leave the construction open.
    rt.BeginConstruction();
    GameObject* root = scene.CreateObject("Pooler");
    auto* pooler = root->AddComponent<Pooler>();

    GameObject* shots = Node(scene, &root->transform(), "ShooterObjectPool");
    pooler->_shooterObjectPool = shots->AddComponent<ShooterObjectPool>();
    // The tag in a pool entry is the one the prefab puts on the objects it builds, here and for
    // the trails below; change both together.
    pooler->_shooterObjectPool->itemsToPool.push_back(
        {t.projectile, std::string(Game::GlobalVariables::TagShooterObject), s.ProjectilePoolSize,
         s.ProjectilePoolExpand});

    GameObject* trails = Node(scene, &root->transform(), "BulletTrailPool");
    trails->SetTag(kBulletTrailTag);
    pooler->_bulletTrailPool = trails->AddComponent<BulletTrailPool>();
    pooler->_bulletTrailPool->itemsToPool.push_back({t.trail, kBulletTrailTag, s.TrailPoolSize, s.TrailPoolExpand});

    pooler->_petProjectilePool = Node(scene, &root->transform(), "PetProjectilePool")->AddComponent<PetProjectilePool>();
    pooler->_shooterObjectPool->SetTrailPool(pooler->_bulletTrailPool);
    rt.EndConstruction();
    return pooler;
}

// Builds the magazine, then the shooter, then the barrels. Mounts may be null: the first falls
// back to the gun itself, the others get no barrel. With barrels false no muzzle or flash is made
// here. The rig still needs BindGun for its services.
GunRig BuildGun(engine::Scene& scene, Transform* parent, std::array<Transform*, 3> mounts, const GunSettings& s,
                const GunTemplates& t, bool barrels) {
    engine::Runtime& rt = scene.runtime();
    rt.BeginConstruction();
    GunRig rig;
    rig.gun = Node(scene, parent, "Gun");
    Transform* gunT = &rig.gun->transform();

    // The magazine sits on top of the gun, its gears turning around the road's axis.
    GameObject* mag = Node(scene, gunT, "GearMagazine", {0, 0.45f, -0.1f});
    rig.animator = mag->AddComponent<engine::Animator>();
    rig.animator->SetController(t.gearSteps);
    rig.gearAnimation = mag->AddComponent<GearAnimation>();
    rig.gearAnimation->_animator = rig.animator;
    rig.gearAnimation->_fireSpeedDivisionValue = s.FireSpeedDivisionValue;
    rig.gear = mag->AddComponent<GearController>();
    rig.gear->_activateIndexOrder = s.ActivateIndexOrder;
    rig.gear->_initBulletCount = s.InitBulletCount;
    rig.gear->_gearSetParticle = mag->AddComponent<engine::ParticleBurst>();
    rig.gear->JumpPoint = &Node(scene, gunT, "JumpPoint", {0, 1.2f, 0.2f})->transform();
    rig.gear->JumpPoint2 = &Node(scene, gunT, "JumpPoint2", {0, 1.6f, 0.4f})->transform();

    auto gearMat = Material({0.55f, 0.58f, 0.62f, 1});
    auto defaultMat = Material({0.25f, 0.27f, 0.3f, 1}), hitMat = Material({1, 0.9f, 0.35f, 1});
    auto goldMat = Material({0.8f, 0.62f, 0.15f, 1}), goldHitMat = Material({1, 0.85f, 0.3f, 1});
    // Slot numbers further down count kSlotsPerGear to a gear, so a smaller setting is raised to
    // that; a larger one puts more slots around the same ring.
    const int slots = std::max(s.SlotsPerGear, GearController::kSlotsPerGear);
    // Gears stand across the road (their axis along it) and turn together.
    GameObject* gears = Node(scene, &mag->transform(), "Gears");
    // The tilt lays the gears' local Y along the road, so the spacing added in Y sets them one
    // behind another: at 0.16, the fourth gear lies 0.48 from the first. Turning goes on the child
    // node, so it never overwrites the tilt.
    gears->transform().SetLocalEulerAngles({90, 0, 0});
    GameObject* turn = Node(scene, &gears->transform(), "Turn");
    rig.gear->_turnRoot = &turn->transform();
    for (int h = 0; h < s.HolderCount; ++h) {
        GameObject* gear = Node(scene, &turn->transform(), "Gear", {0, s.GearSpacing * float(h), 0});
        gear->SetName("Gear_" + std::to_string(h));
        AddMesh(*gear, BuiltinMesh::Gear, Vector3(2 * s.GearRadius, 0.5f, 2 * s.GearRadius), gearMat);
        auto* holder = gear->AddComponent<GearPointHolder>();
        for (int p = 0; p < slots; ++p) {
            // Slots sit evenly on a ring at 0.8 of the gear's radius, starting from local +Z. With
            // ten slots and a radius of 0.32, slot 0 is at z 0.256 and slot 5 opposite it at
            // -0.256, so the default fill order, beginning 0, 5, loads opposite sides in turn.
            const float a = 2 * 3.14159265f * float(p) / float(slots);
            GameObject* slot = Node(scene, &gear->transform(), "Slot",
                                    {s.GearRadius * 0.8f * std::sin(a), 0.06f, s.GearRadius * 0.8f * std::cos(a)});
            slot->SetName("Slot_" + std::to_string(p));
            auto* point = slot->AddComponent<CapacityGearPoint>();
            point->_defaultMaterial = defaultMat;
            point->_hitMaterial = hitMat;
            point->_goldMaterial = goldMat;
            point->_goldHitMaterial = goldHitMat;
            point->_renderer = AddMesh(*Node(scene, &slot->transform(), "Light"), BuiltinMesh::Cylinder,
                                       Vector3(0.07f, 0.02f, 0.07f), defaultMat);
            GameObject* b = Node(scene, &slot->transform(), "Bullet", {0, 0.04f, 0});
            auto* bullet = b->AddComponent<Bullet>();
            bullet->bulletSettings = t.vfx;
            bullet->_initScale = 0.35f;
            // The models hang straight off the bullet: a parent each would put hundreds
            // of idle nodes in the gun's transform tree.
            bullet->_bulletParents.assign(kModels, &b->transform());
            bullet->BuildModels();
            // The slot starts empty, though its bullet and models are already built.
            b->SetActive(false);
            point->bullet = bullet;
            holder->_gearPoints.push_back(point);
        }
        rig.gear->_gearPointHolders.push_back(holder);
    }
    // Capacity slots start locked; the base gear starts with its first bullets in.
    for (int g = GearController::kSlotsPerGear; g < s.HolderCount * GearController::kSlotsPerGear; ++g)
        if (CapacityGearPoint* p = rig.gear->Slot(g)) p->gameObject().SetActive(false);
    // Capped at kSlotsPerGear so that a larger count can't load the capacity slots just switched
    // off. The default of three loads numbers 0, 1 and 2; a number for which Slot gives null is
    // skipped.
    for (int g = 0; g < std::min(s.InitBulletCount, int(GearController::kSlotsPerGear)); ++g)
        if (CapacityGearPoint* p = rig.gear->Slot(g)) p->SetBullet(1);

    rig.checker = rig.gun->AddComponent<UpgradeDataChecker>();
    rig.shooter = rig.gun->AddComponent<PlayerShooter>();
    rig.shooter->_playerShooterSo = s.Shooter;
    rig.shooter->_charmDataDivider = s.CharmDivider;
    rig.shooter->_bulletXDistance = s.BulletXDistance;
    rig.shooter->_gearAnimation = rig.gearAnimation;
    rig.shooter->_upgradeDataChecker = rig.checker;
    rig.gear->SetPlayerShooter(rig.shooter);

    auto barrelMat = Material({0.18f, 0.19f, 0.22f, 1});
    // Muzzles and flashes are stored under their mount's index, so a skipped mount leaves a gap
    // instead of moving later hands down: with only mounts 0 and 2 set, entries 0 and 2 are
    // filled.
    for (size_t i = 0; barrels && i < mounts.size(); ++i) {
        Transform* mount = mounts[i] ? mounts[i] : (i == 0 ? gunT : nullptr);
        if (!mount) continue;
        GameObject* barrel = Node(scene, mount, "Barrel", {0, 0.1f, 0.25f});
        AddMesh(*barrel, BuiltinMesh::Cube, Vector3(0.16f, 0.16f, 0.6f), barrelMat);
        GameObject* muzzle = Node(scene, &barrel->transform(), "Muzzle", {0, 0, 0.35f});
        rig.muzzles[i] = &muzzle->transform();
        rig.flashes[i] = muzzle->AddComponent<engine::ParticleBurst>();
    }
    // Only the first hand's muzzle and flash go to the shooter here; those of the other hands stay
    // in the rig for the caller.
    rig.shooter->_createPointList[0] = rig.muzzles[0];
    rig.shooter->_shootParticles[0] = rig.flashes[0];
    rt.EndConstruction();
    return rig;
}

// Gives a built rig its services; the gear, animation, checker and shooter must all be set, as
// BuildGun leaves them. pooler may be null: the shooter then gets no pool from this call. The pet
// projectile pool is not bound here.
void BindGun(const GunRig& rig, Pooler* pooler, engine::di::SignalBus& bus, Trellan::GameManager& gameManager,
             Trellan::LevelManager* levelManager) {
    // The gear is handed its own feedback back, so a value assigned to it before this call is the
    // one passed on.
    rig.gear->Construct(bus, rig.gear->feedback);
    rig.gearAnimation->Construct(bus, gameManager);
    rig.checker->Construct(bus);
    rig.shooter->Bind(bus, levelManager, &gameManager);
    if (pooler) {
        rig.shooter->SetPool(pooler->ShooterObjectPool());
        if (pooler->ShooterObjectPool()) pooler->ShooterObjectPool()->Construct(bus);
        if (pooler->BulletTrailPooler()) pooler->BulletTrailPooler()->Construct(bus);
    }
}

} // namespace Game
