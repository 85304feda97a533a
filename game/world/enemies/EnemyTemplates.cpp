// Enemies read apart on the road: the gunman is a red figure of five pieces with a
// black gun and a bar (or number) over its head; the barrel an orange drum with a
// yellow band; the thief a purple runner with a green money bag; the shoot block a
// tall cube coloured by its band; the boss a large dark figure with a gold crown.
#include "game/world/enemies/EnemyTemplates.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/money/Money.h"
#include "game/world/money/MoneyTemplates.h"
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

const Color kGunmanColor{0.85f, 0.2f, 0.2f, 1.f};
const Color kSkinColor{0.95f, 0.75f, 0.6f, 1.f};
const Color kGunColor{0.1f, 0.1f, 0.12f, 1.f};
const Color kBarrelColor{1.f, 0.45f, 0.1f, 1.f};
const Color kBandColor{1.f, 0.9f, 0.2f, 1.f};
const Color kThiefColor{0.5f, 0.25f, 0.7f, 1.f};
const Color kBagColor{0.3f, 0.75f, 0.35f, 1.f};
const Color kBlockColor{0.35f, 0.55f, 1.f, 1.f};
const Color kBossColor{0.35f, 0.08f, 0.12f, 1.f};
const Color kCrownColor{1.f, 0.8f, 0.1f, 1.f};
const Color kLabelColor{1.f, 1.f, 1.f, 1.f};

// A bar over a head: a dark back and a fill that shrinks to the left.
HPProgressFill* HealthBar(Scene& s, Transform* parent, Vector3 at, float width, Color fill) {
    GameObject* bar = Node(s, parent, "HPBar", at);
    AddMesh(*bar, BuiltinMesh::Cube, {width, 0.16f, 0.05f}, Color{0.1f, 0.1f, 0.1f, 1.f});
    GameObject* f = Node(s, &bar->transform(), "Fill", {0, 0, -0.03f});
    AddMesh(*f, BuiltinMesh::Cube, {width, 0.12f, 0.05f}, fill);
    auto* hp = bar->AddComponent<HPProgressFill>();
    hp->_fillIMG = &f->transform();
    return hp;
}

// A piece of the gunman: it stands still (kinematic, collider off, not spinning)
// until shed.
ThrowObject Piece(Scene& s, Transform* parent, std::string name, BuiltinMesh mesh, Vector3 size, Color c, Vector3 at) {
    GameObject* go = Node(s, parent, std::move(name), at);
    AddMesh(*go, mesh, size, c);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetEnabled(false);
    auto* spin = go->AddComponent<Trellan::Rotator>();
    spin->_xForceDirection = 240;
    spin->_zForceDirection = 160;
    spin->IsDisable = true;
    spin->SetEnabled(false); // off the update list until shed
    return {body, box, spin};
}

// A dollar placed inside, hidden or waiting.
Money* InnerMoney(Scene& s, Transform* parent, Vector3 at) {
    GameObject* go = MoneyDollarTemplate()->build(s, parent);
    go->transform().SetLocalPosition(at);
    return go->GetComponent<Money>();
}

// A body standing on the origin: mesh, trigger and the tag projectiles route by.
GameObject* StandingBody(Scene& s, Transform* parent, std::string name, const Look& look, std::string_view tag) {
    GameObject* go = Node(s, parent, std::move(name));
    go->SetTag(std::string(tag));
    AddStandingMesh(*go, look.mesh, look.size, look.color);
    AddStandingTrigger(*go, look.size);
    return go;
}

} // namespace

GameObject* BuildEnemyGunman(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "EnemyGun");
    go->SetTag(std::string(Tags::TagEnemy));
    AddStandingTrigger(*go, {0.9f, 1.9f, 0.9f});
    auto* g = go->AddComponent<EnemyGunman>();
    auto* pieces = go->AddComponent<ThrowObjects>();
    // Shed from the last: gun, head, torso, then the legs.
    pieces->_throwObjects = {
        Piece(s, &go->transform(), "LegL", BuiltinMesh::Cube, {0.25f, 0.8f, 0.3f}, Shade(kGunmanColor, 0.6f), {-0.17f, 0.4f, 0}),
        Piece(s, &go->transform(), "LegR", BuiltinMesh::Cube, {0.25f, 0.8f, 0.3f}, Shade(kGunmanColor, 0.6f), {0.17f, 0.4f, 0}),
        Piece(s, &go->transform(), "Torso", BuiltinMesh::Cube, {0.65f, 0.7f, 0.4f}, kGunmanColor, {0, 1.15f, 0}),
        Piece(s, &go->transform(), "Head", BuiltinMesh::Sphere, {0.4f, 0.4f, 0.4f}, kSkinColor, {0, 1.7f, 0}),
        Piece(s, &go->transform(), "Gun", BuiltinMesh::Cube, {0.12f, 0.15f, 0.6f}, kGunColor, {0.42f, 1.1f, -0.3f}),
    };
    pieces->_xForceRange = {-2.f, 2.f};
    pieces->_yForceRange = {3.f, 5.f};
    pieces->_zForceRange = {2.f, 4.f};
    pieces->_forcePower = 1.f;
    g->_throwObjects = pieces;
    // The pose moves the pieces still on the figure: the legs about the hip, the gun
    // about the shoulder.
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(GunmanClips());
    g->_animationController._animator = animator;
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    const PoseRole roles[] = {PoseRole::LegL, PoseRole::LegR, PoseRole::Body, PoseRole::Head, PoseRole::ArmR};
    const Vector3 joints[] = {{-0.17f, 0.8f, 0}, {0.17f, 0.8f, 0}, {0, 0.8f, 0}, {0, 1.5f, 0}, {0.42f, 1.3f, 0}};
    for (size_t i = 0; i < pieces->_throwObjects.size(); ++i)
        pose->AddPart(roles[i], &pieces->_throwObjects[i].Rbody->gameObject(), joints[i]);
    g->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    g->_hpProgressFill = HealthBar(s, &go->transform(), {0, 2.25f, 0}, 0.9f, {0.3f, 0.9f, 0.3f, 1.f});
    GameObject* text = Node(s, &go->transform(), "HPText");
    g->_hpTextObject = text;
    g->_hpText = Label(s, &text->transform(), "Label", {0, 2.3f, 0}, 0.5f, kLabelColor);
    text->SetActive(false);
    g->_hitParticle = AddBurst(s, &go->transform(), kGunmanColor, "Hit");
    g->_deathParticle = AddBurst(s, &go->transform(), Shade(kGunmanColor, 0.6f), "Death");
    g->_money = InnerMoney(s, &go->transform(), {0, 0, 0});
    g->_money->gameObject().SetActive(false);
    return go;
}

GameObject* BuildBarrel(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = StandingBody(s, p, "Barrel", {BuiltinMesh::Cylinder, kBarrelColor, {0.9f, 1.2f, 0.9f}}, Tags::TagExplosiveBarrel);
    Part(s, &go->transform(), "Band", BuiltinMesh::Cylinder, {0.95f, 0.18f, 0.95f}, Material(kBandColor), {0, 0.6f, 0});
    auto* b = go->AddComponent<ExplosiveBarrel>();
    b->_healtTMP = Label(s, &go->transform(), "Label", {0, 1.6f, 0}, 0.45f, kLabelColor);
    b->_hitParticle = AddBurst(s, &go->transform(), kBarrelColor, "Hit");
    b->_explosionParticle = AddBurst(s, &go->transform(), kBandColor, "Explosion");
    // The blast reaches what stands around the barrel; its kinematic body lets it see
    // objects that have none.
    GameObject* blast = Node(s, &go->transform(), "Blast");
    AddTrigger(*blast, {5.f, 2.f, 5.f}, {0, 1.f, 0});
    auto* body = blast->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    b->_triggerListener = ListenFor(*blast, {Tags::TagEnemy, Tags::TagExplosiveBarrel, Tags::TagThief,
                                              Tags::TagRiserPlatform, Tags::TagCollectableCapacity,
                                              Tags::TagCollectableFracture, Tags::TagCollectableRulo,
                                              Tags::TagShootBlock, Tags::TagCalendarBoss});
    return go;
}

GameObject* BuildThief(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "Thief");
    go->SetTag(std::string(Tags::TagThief));
    AddStandingTrigger(*go, {0.8f, 1.7f, 0.8f});
    auto* thief = go->AddComponent<ThiefController>();
    auto* move = go->AddComponent<ThiefMovement>();
    // A runner of six parts under the model, which turns round when it arrives.
    GameObject* model = Node(s, &go->transform(), "Model");
    GameObject* body = Node(s, &model->transform(), "Body");
    AddMesh(*body, BuiltinMesh::Capsule, {0.55f, 0.4f, 0.45f}, kThiefColor, {0, 1.f, 0}); // 0.8 m tall
    AddMesh(*body, BuiltinMesh::Sphere, {0.5f, 0.55f, 0.4f}, kBagColor, {0, 1.05f, 0.36f});
    GameObject* head = Part(s, &model->transform(), "Head", BuiltinMesh::Sphere, Vector3(0.38f),
                            Material(Shade(kThiefColor, 0.5f)), {0, 1.58f, 0});
    auto limb = [&](const char* name, Vector3 size, float x, float top) {
        return Part(s, &model->transform(), name, BuiltinMesh::Cube, size, Material(Shade(kThiefColor, 0.75f)),
                    {x, top - size.y * 0.5f, 0});
    };
    GameObject* legL = limb("LegL", {0.2f, 0.65f, 0.22f}, -0.13f, 0.65f);
    GameObject* legR = limb("LegR", {0.2f, 0.65f, 0.22f}, 0.13f, 0.65f);
    GameObject* armL = limb("ArmL", {0.14f, 0.55f, 0.14f}, -0.36f, 1.3f);
    GameObject* armR = limb("ArmR", {0.14f, 0.55f, 0.14f}, 0.36f, 1.3f);
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(ThiefClips());
    thief->_thiefAnimationController._animator = animator;
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    pose->_hip = {0, 0.65f, 0};
    pose->AddPart(PoseRole::Body, body, {0, 0.65f, 0});
    pose->AddPart(PoseRole::Head, head, {0, 1.4f, 0});
    pose->AddPart(PoseRole::LegL, legL, {-0.13f, 0.65f, 0});
    pose->AddPart(PoseRole::LegR, legR, {0.13f, 0.65f, 0});
    pose->AddPart(PoseRole::ArmL, armL, {-0.36f, 1.3f, 0});
    pose->AddPart(PoseRole::ArmR, armR, {0.36f, 1.3f, 0});
    GameObject* drop = Node(s, &go->transform(), "MoneyDropPoint", {0, 1.f, 0.4f});
    thief->_moneyDropPoint = &drop->transform();
    thief->_money = MoneyDollarTemplate();
    thief->_thiefMovement = move;
    thief->_hpProgressFill = HealthBar(s, &go->transform(), {0, 2.f, 0}, 0.8f, {0.9f, 0.8f, 0.2f, 1.f});
    thief->_hitParticle = AddBurst(s, &go->transform(), kThiefColor, "Hit");
    thief->SetThiefType(ThiefTypes::Run);
    move->_thief = thief;
    move->_characterTransform = &model->transform();
    return go;
}

GameObject* BuildShootBlock(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "ShootBlock");
    go->SetTag(std::string(Tags::TagShootBlock));
    AddStandingTrigger(*go, {1.6f, 1.6f, 1.6f});
    auto* block = go->AddComponent<ShootBlock>();
    GameObject* cube = Node(s, &go->transform(), "Block");
    block->_blockMeshRenderer = AddMesh(*cube, BuiltinMesh::Cube, {1.5f, 1.5f, 1.5f}, kBlockColor, {0, 0.75f, 0});
    block->_block = &cube->transform();
    block->_minYPos = -1.5f;
    block->_healtTMP = Label(s, &cube->transform(), "Label", {0, 1.85f, 0}, 0.55f, kLabelColor);
    block->_hitParticle = AddBurst(s, &go->transform(), kBlockColor, "Hit");
    block->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    block->_money = InnerMoney(s, &go->transform(), {0, 0.2f, 0});
    return go;
}

GameObject* BuildLevelEndBoss(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "LevelEndBoss");
    go->SetTag(std::string(Tags::TagCalendarBoss));
    AddStandingTrigger(*go, {2.f, 4.f, 2.f});
    // Legs, a body with the crown on its head, and fists at its sides.
    GameObject* model = Node(s, &go->transform(), "Model");
    // (Capsules and cylinders are 2 m tall at unit scale.)
    const auto dark = Material(kBossColor), darker = Material(Shade(kBossColor, 0.7f));
    GameObject* body = Part(s, &model->transform(), "Body", BuiltinMesh::Capsule, {2.f, 1.7f, 2.f}, dark, {0, 2.3f, 0});
    Part(s, &body->transform(), "Crown", BuiltinMesh::Cylinder, {1.f, 0.35f, 1.f}, Material(kCrownColor), {0, 1.85f, 0});
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(BossClips());
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    pose->_hip = {0, 1.f, 0};
    pose->AddPart(PoseRole::Body, body, {0, 1.f, 0});
    for (float x : {-1.f, 1.f}) {
        pose->AddPart(x < 0 ? PoseRole::LegL : PoseRole::LegR,
                      Part(s, &model->transform(), x < 0 ? "LegL" : "LegR", BuiltinMesh::Cylinder, {0.7f, 0.5f, 0.7f},
                           darker, {0.5f * x, 0.5f, 0}),
                      {0.5f * x, 1.f, 0});
        pose->AddPart(x < 0 ? PoseRole::ArmL : PoseRole::ArmR,
                      Part(s, &model->transform(), x < 0 ? "ArmL" : "ArmR", BuiltinMesh::Capsule, {0.55f, 0.9f, 0.55f},
                           darker, {1.25f * x, 2.5f, 0}),
                      {1.25f * x, 3.3f, 0});
    }
    auto* boss = go->AddComponent<LevelEndBossController>();
    boss->_animator = animator;
    boss->_hpText = Label(s, &go->transform(), "HP", {0, 4.9f, 0}, 0.8f, kLabelColor);
    boss->_hitParticle = AddBurst(s, &go->transform(), kBossColor, "Hit");
    boss->_triggerListener = ListenFor(*go, {Tags::TagPlayer});
    return go;
}

} // namespace Game
