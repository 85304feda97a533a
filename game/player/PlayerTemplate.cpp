/*
 * Builds the game scene's player, cameras and gun from code, then registers the results for
 * injection. BuildPlayerAndCameras sets the order: cameras, player, pools, gun and finally the
 * hands, with later steps using the transforms and components that earlier ones made. PlayerRig
 * carries the player's parts between them. BindPlayerServices searches the active scene by type,
 * so it binds only what has been built by the time it runs.
 */
#include "game/player/PlayerTemplate.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerCollision.h"
#include "game/player/PlayerFeedbacks.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSwipe.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/GunHandsTemplate.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/Guns.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using namespace parts;

const Color kSkin{0.96f, 0.78f, 0.62f, 1.f};
const Color kSleeve{0.18f, 0.42f, 0.85f, 1.f};
const Color kCuff{0.95f, 0.95f, 0.98f, 1.f};

// The hand's animator: idle and fire (the run) on the base layer, the shot on top.
std::shared_ptr<const engine::AnimatorController> HandController() {
    // The lambda runs on the first call only, and later calls return the same controller. It is
    // shared as const, so no holder can change it for the others.
    static std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddTrigger("Idle").AddTrigger("Fire").AddTrigger("Run");
        // FireSpeed scales the Shoot state and starts at 0, so a shot does not advance until a
        // speed has been set.
        c->AddFloat("FireSpeed", 0).AddFloat("RunSpeed", 1);
        auto& base = c->AddLayer("Base");
        base.AddState("Idle", 1.f, true);
        base.AddState("Fire", 0.5f, true);
        base.AddState("Run", 0.6f, true).SetSpeedParameter("RunSpeed");
        // Shoot lives on the base layer and no transition leads into it, so it has to be started
        // directly rather than by a trigger.
        base.AddState("Shoot", 0.25f).SetSpeedParameter("FireSpeed");
        base.AddTransition("Any", "Idle").If("Idle");
        base.AddTransition("Any", "Fire").If("Fire");
        base.AddTransition("Any", "Run").If("Run");
        // This transition has no condition: the exit time alone returns the hand to Fire once the
        // shot has played.
        base.AddTransition("Shoot", "Fire").hasExitTime = true;
        auto& upper = c->AddLayer("Upper", 1.f);
        upper.AddState("Hold", 1.f, true);
        return c;
    }();
    return shared;
}

// A hand: the forearm, the fist and the mount its gun goes under.
Transform* BuildHand(Scene& s, Transform* parent, std::string name, Vector3 local, Transform*& mount) {
    // All the parts hang under this node, so moving or deactivating the hand takes its gun along.
    // The function returns the hand and hands back the mount through the reference parameter,
    // overwriting what the caller had there.
    GameObject* hand = Node(s, parent, std::move(name), local);
    GameObject* arm = Node(s, &hand->transform(), "Forearm", {0, -0.05f, -0.55f});
    arm->transform().SetLocalEulerAngles({90.f, 0, 0}); // the capsule's axis along the arm
    AddMesh(*arm, BuiltinMesh::Capsule, {0.22f, 0.45f, 0.22f}, kSleeve);
    GameObject* cuff = Node(s, &hand->transform(), "Cuff", {0, -0.05f, -0.12f});
    AddMesh(*cuff, BuiltinMesh::Cylinder, {0.26f, 0.06f, 0.26f}, kCuff);
    GameObject* fist = Node(s, &hand->transform(), "Fist", {0, -0.05f, 0.02f});
    AddMesh(*fist, BuiltinMesh::Sphere, {0.24f, 0.22f, 0.26f}, kSkin);
    mount = &Node(s, &hand->transform(), "GunMount", {0, 0.08f, 0.1f})->transform();
    return &hand->transform();
}

// The feedback's guns: whatever each hand's mount holds and shows. No gold guns yet.
class MountedGuns : public engine::Component, public IFeedbackGuns {
public:
    std::array<Transform*, 3> mounts{};
    bool GoldActive() const override { return false; }
    std::array<Transform*, 3> ActiveGuns() const override {
        // Slots start null and keep the index of their hand, so an empty hand leaves a gap that
        // the spin skips instead of moving the later guns up.
        std::array<Transform*, 3> out{};
        // Only a mount's first child counts as its gun. The active check covers the parents too,
        // so a gun under a switched-off hand is left out.
        for (size_t i = 0; i < mounts.size(); ++i)
            if (mounts[i] && mounts[i]->childCount() > 0 && mounts[i]->GetChild(0)->gameObject().activeInHierarchy())
                out[i] = mounts[i]->GetChild(0);
        return out;
    }
    std::array<Transform*, 3> GoldenGuns() const override { return {}; }
};

engine::ParticleBurst* Burst(Scene& s, Transform* parent, std::string name, Color color) {
    GameObject* go = Node(s, parent, std::move(name), {0, 1.2f, 0.4f});
    auto* p = go->AddComponent<engine::ParticleBurst>();
    p->settings.color = color;
    // The end colour differs only in its alpha of 0, so particles fade out without changing hue.
    p->settings.endColor = Color{color.r, color.g, color.b, 0};
    return p;
}

} // namespace

PlayerRig BuildPlayer(Scene& scene, const PlayerTuning& tuning, const PlayerSwipeData& swipe) {
    PlayerRig rig;
    GameObject* root = scene.CreateObject("PlayerManager");
    GameObject* player = Node(scene, &root->transform(), "Player");
    player->SetTag(std::string(Game::GlobalVariables::TagPlayer));

    auto* body = player->AddComponent<engine::Rigidbody>();
    // Kinematic, so code moves the player and forces or gravity do not.
    body->isKinematic = true;
    auto* trigger = player->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // With the centre below, the box reaches from 0 to 1.6 in height and from -0.4 to 0.8 along z,
    // which puts more of it ahead of the player than behind.
    trigger->SetSize({1.2f, 1.6f, 1.2f});
    trigger->SetCenter({0, 0.8f, 0.2f});

    GameObject* bodyObj = Node(scene, &player->transform(), "Body");
    auto* animator = bodyObj->AddComponent<engine::Animator>(HandController());
    (void)animator;
    auto* animation = bodyObj->AddComponent<HandAnimation>();
    // The settings reader holds this value at 0.1 or more, so a settings file cannot turn the
    // divisor into zero.
    animation->SetFireSpeedDivisionValue(tuning.FireSpeedDivisionValue);
    GameObject* shoulder = Node(scene, &bodyObj->transform(), "Shoulder", {0, 0.7f, -1.2f});
    AddMesh(*shoulder, BuiltinMesh::Sphere, {0.45f, 0.4f, 0.45f}, kSleeve);

    // The main hand has no offset of its own and sits exactly at MainHandPosition. The other two
    // are placed relative to it, so changing that setting moves all three.
    GameObject* gunRoot = Node(scene, &player->transform(), "GunRoot", tuning.MainHandPosition);
    rig.gunRoot = &gunRoot->transform();
    rig.mainHand = BuildHand(scene, rig.gunRoot, "MainHand", Vector3(0), rig.mainGunMount);
    // The extra hands wait behind the main one until their guns come on.
    rig.secondHand = BuildHand(scene, rig.gunRoot, "SecondHand", {0, 0, -1.f}, rig.secondGunMount);
    rig.thirdHand = BuildHand(scene, rig.gunRoot, "ThirdHand", {0, 0, -1.f}, rig.thirdGunMount);
    // While these two are off, guns mounted on them do not count as active and are not spun.
    rig.secondHand->gameObject().SetActive(false);
    rig.thirdHand->gameObject().SetActive(false);

    // A child of the player but not of GunRoot: it moves with the player, yet gets its tilt
    // separately from the gun's.
    GameObject* pet = Node(scene, &player->transform(), "PetFollower", {-0.9f, 0.6f, -0.4f});
    rig.petFollower = &pet->transform();

    // Input and steering before the body, so a frame's drag moves the player first.
    player->AddComponent<PlayerInput>();
    auto* swipeComp = player->AddComponent<PlayerSwipe>();
    // Data and transforms are set before Start runs, because Start records the pet's x as the
    // offset it later follows at.
    swipeComp->SetSwipeData(swipe);
    swipeComp->SetGunTransform(rig.gunRoot);
    swipeComp->SetPetTransform(rig.petFollower);
    auto* hand = player->AddComponent<Hand>();
    hand->SetMovementSpeed(tuning.Player.MovementSpeed);
    hand->SetMovementMiniSpeed(tuning.Player.MovementMiniSpeed);
    player->AddComponent<PlayerCollision>();

    auto* guns = player->AddComponent<MountedGuns>();
    // The order main, second, third matters: without gold the feedback spins only the first two
    // entries.
    guns->mounts = {rig.mainGunMount, rig.secondGunMount, rig.thirdGunMount};
    auto* feedbacks = player->AddComponent<PlayerFeedbacks>();
    feedbacks->_particleScatter = Burst(scene, &player->transform(), "ScatterParticles", Color{1.f, 0.85f, 0.3f, 1.f});
    feedbacks->_particlePositive = Burst(scene, &player->transform(), "PositiveParticles", Color{0.3f, 1.f, 0.4f, 1.f});
    feedbacks->_particleNegative = Burst(scene, &player->transform(), "NegativeParticles", Color{1.f, 0.3f, 0.25f, 1.f});
    // Pulsing the shared root scales all the hands and their guns together.
    feedbacks->_transformPunch = rig.gunRoot;
    // This serves a player built on its own; BuildPlayerAndCameras replaces it once the real hands
    // exist.
    feedbacks->_guns = guns;

    rig.player = hand;
    // Added after the player's components, because its Awake searches the children for a
    // PlayerBase.
    rig.manager = root->AddComponent<PlayerManager>();
    return rig;
}

CameraManager* BuildCameras(Scene& scene, const PlayerTuning& tuning) {
    GameObject* root = scene.CreateObject("Cameras");
    GameObject* mainObj = Node(scene, &root->transform(), "Main Camera", {0, 4.f, -6.f});
    auto* main = mainObj->AddComponent<engine::SceneCamera>();
    main->depth = 0;
    auto* brain = mainObj->AddComponent<CameraBrain>();
    brain->blendSeconds = tuning.CameraBlendSeconds;

    // The order has to match CameraPhase: the same index picks the name, the tuning entry and the
    // slot in the array passed on below.
    static constexpr const char* kNames[5] = {"CM Start", "CM Game", "CM Game Mini", "CM End", "CM End Reward"};
    std::array<VirtualCamera*, 5> cams{};
    for (size_t i = 0; i < cams.size(); ++i) {
        const VirtualCameraTuning& t = tuning.Cameras[i];
        // The follow offset doubles as the starting position, so each camera stands where it would
        // for a target at the origin.
        GameObject* go = Node(scene, &root->transform(), kNames[i], t.FollowOffset);
        go->transform().SetEulerAngles(t.Rotation);
        auto* vc = go->AddComponent<VirtualCamera>();
        vc->followOffset = t.FollowOffset;
        vc->damping = t.Damping;
        vc->dampingZ = t.DampingZ;
        vc->fieldOfView = t.FieldOfView;
        vc->followX = t.FollowX;
        NoiseChannel noise;
        noise.profileAmplitude = t.NoiseAmplitude;
        noise.profileFrequency = t.NoiseFrequency;
        vc->SetNoise(noise);
        // Every phase camera is left inactive, so building the rig selects none of them.
        go->SetActive(false);
        cams[i] = vc;
    }
    // The brain and the manager get the same array, so a phase index means the same camera to
    // both.
    brain->SetCameras(cams);

    // The search includes inactive lights, so a scene that brings its own sun, even one switched
    // off, gets no second one.
    if (!scene.FindObjectOfType<engine::DirectionalLightSource>(true)) {
        GameObject* sun = Node(scene, &root->transform(), "Sun");
        sun->transform().SetEulerAngles({50.f, -30.f, 0});
        sun->AddComponent<engine::DirectionalLightSource>();
    }

    auto* manager = root->AddComponent<CameraManager>();
    manager->SetCameras(main, cams);
    return manager;
}

PlayerRig BuildPlayerAndCameras(Scene& scene) {
    const PlayerTuning tuning = PlayerTuning::Load();
    // The cameras come first because the hands are later given the scene camera found by a search,
    // which would come back empty without this step.
    BuildCameras(scene, tuning);
    PlayerRig rig = BuildPlayer(scene, tuning, PlayerSwipeData::Load());

    // The gun rides on the player, its barrels in the hands; the pools sit apart.
    const GunSettings gunSettings = GunSettings::Load();
    // One set of templates serves both the pools and the gun, so the two are built from the same
    // settings.
    const GunTemplates templates = MakeGunTemplates(gunSettings);
    Pooler* pooler = BuildPooler(scene, gunSettings, templates);
    GunRig gun = BuildGun(scene, &rig.player->transform(), {rig.mainGunMount, rig.secondGunMount, rig.thirdGunMount},
                          gunSettings, templates, /*barrels=*/false);
    if (gun.shooter) gun.shooter->SetPool(pooler->ShooterObjectPool());
    // HandAnimation sits on the Body child, hence the search through children, inactive ones
    // included.
    if (gun.shooter) gun.shooter->_playerAnimation = rig.player->gameObject().GetComponentInChildren<HandAnimation>(true);

    // Each hand holds one gun per era and a golden one.
    const GunEvolveSO eras = GunEvolveSO::Load();
    GunHandsRig hands = BuildGunHands(scene, &rig.player->transform(), {rig.mainHand, rig.secondHand, rig.thirdHand},
                                      {rig.mainGunMount, rig.secondGunMount, rig.thirdGunMount}, rig.gunRoot,
                                      gun.shooter, eras, scene.FindObjectOfType<engine::SceneCamera>(true));
    if (auto* feedbacks = rig.player->gameObject().GetComponent<PlayerFeedbacks>()) {
        feedbacks->_guns = hands.gold;
        feedbacks->_gunEvolveTextVisualisation = hands.label;
    }
    return rig;
}

void BindPlayerServices(engine::di::Container& container) {
    engine::Scene* scene = container.Resolve<engine::Runtime>().activeScene();
    // Without an active scene nothing is bound. Each lookup below is optional in the same way: a
    // missing object leaves its type unbound and does not stop the others.
    if (!scene) return;
    if (auto* pm = scene->FindObjectOfType<PlayerManager>(true)) container.BindInstance(*pm);
    if (auto* cm = scene->FindObjectOfType<CameraManager>(true)) container.BindInstance(*cm);
    // Turrets take the pet projectiles' pool by injection.
    if (auto* pooler = scene->FindObjectOfType<Pooler>(true); pooler && pooler->PetProjectilePooler())
        container.BindInstance(*pooler->PetProjectilePooler());
    // The year keeper is the gun level the turrets read; the bar is where pieces fly.
    if (auto* keeper = scene->FindObjectOfType<GunEvolveController>(true)) {
        // One object is bound under two types, so a component asking for the controller and one
        // asking for the interface share the same instance.
        container.BindInstance(*keeper);
        container.BindInstance<IGunLevelSource>(*keeper);
    }
    if (auto* bar = scene->FindObjectOfType<EvolveProgressController>(true)) {
        // Bound twice for the same reason, as itself and as the needle interface.
        container.BindInstance(*bar);
        container.BindInstance<IEvolveNeedle>(*bar);
    }
}

} // namespace Game
