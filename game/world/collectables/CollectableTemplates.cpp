// Pickup and box templates. Cylinders are yellow columns whose bullets (capsules)
// lie in front of them, shown as the column breaks; the breakable object is a
// layered cube in a glass globe; the road bullet is a lone capsule with its power;
// the ammo box is brown and throws capsules; the money box is green with its money
// (a flat bill) inside.
#include "game/world/collectables/CollectableTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/levelfile/RoadKinds.h"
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

// Besides the cylinders, this colours the fracture's cube, its parts, the loose pieces and the end
// burst.
const Color kCylinderColor{1.f, 0.8f, 0.15f, 1.f};
const Color kBulletColor{1.f, 0.55f, 0.1f, 1.f};
const Color kLabelColor{1.f, 1.f, 1.f, 1.f};
const Color kAmmoBoxColor{0.6f, 0.38f, 0.18f, 1.f};
const Color kMoneyBoxColor{0.2f, 0.62f, 0.3f, 1.f};
const Color kMoneyColor{0.45f, 1.f, 0.45f, 1.f};

// Bullet looks by power: warm to hot.
std::vector<BulletMaterials> BulletLooks() {
    // Five entries, so power 5 is the last with a look of its own and power 6 starts again at the
    // first: (6 - 1) % 5 = 0.
    static const Color colors[] = {{1.f, 0.85f, 0.2f, 1.f}, {1.f, 0.55f, 0.1f, 1.f}, {1.f, 0.25f, 0.15f, 1.f},
                                   {0.85f, 0.2f, 0.9f, 1.f}, {0.3f, 0.5f, 1.f, 1.f}};
    std::vector<BulletMaterials> out;
    for (const Color& c : colors) {
        auto m = std::make_shared<engine::MaterialAsset>(c);
        // Both halves of the pair point to one asset, so a change to that asset shows in both.
        out.push_back({m, m});
    }
    return out;
}

const std::vector<BulletMaterials>& SharedBulletLooks() {
    // Built on the first call and kept for the rest of the run. Templates copy the list, but the
    // copies still point to the same material assets, so bullets of equal power share a material.
    static const std::vector<BulletMaterials> looks = BulletLooks();
    return looks;
}

// The break clip of a cylinder holding `bullets`: one release event per bullet,
// spread over the clip.
std::shared_ptr<const engine::AnimatorController> CylinderClip(int bullets) {
    auto c = std::make_shared<engine::AnimatorController>("Cylinder");
    // Starts at 0, so the break does not advance by itself. Whoever plays it has to raise this
    // parameter, and its value sets how fast the bullets come out.
    c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
    auto& state = c->AddLayer("Base").AddState("Break", 0.6f);
    state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
    // For 10 bullets the events run from 0.05 to 0.95 in steps of 0.1. None falls on the very
    // start or end of the state, and the loop adds nothing when the count is 0.
    for (int i = 0; i < bullets; ++i)
        state.AddEvent((float(i) + 0.5f) / float(bullets), CollectableRuloController::kActivateEvent);
    return c;
}

// Has the same speed control as the cylinder's clip, but a single event at the end of the state.
// The state and event names come from CollectableFracture, so the clip and the component cannot
// drift apart.
std::shared_ptr<const engine::AnimatorController> FractureClip() {
    auto c = std::make_shared<engine::AnimatorController>("Fracture");
    c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
    auto& state = c->AddLayer("Base").AddState(CollectableFracture::kStateName, 0.5f);
    state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
    state.AddEvent(1.f, CollectableFracture::kAnimationEndEvent);
    return c;
}

// The box's states are reached by triggers, apart from Opened, which follows Open by itself. Open
// and Death each report their end through an event, and AmmoBoxAnimations supplies both event
// names.
std::shared_ptr<const engine::AnimatorController> AmmoBoxClip() {
    auto c = std::make_shared<engine::AnimatorController>("AmmoBox");
    for (const char* t : {"Idle", "Open", "Death"}) c->AddTrigger(t);
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.f, true);
    base.AddState("Open", 0.35f).AddEvent(1.f, AmmoBoxAnimations::kOpenedEvent);
    base.AddState("Opened", 1.f, true);
    base.AddState("Death", 0.3f).AddEvent(1.f, AmmoBoxAnimations::kDestroyEvent);
    base.AddTransition("Any", "Idle").If("Idle");
    // NoSelf keeps a repeated Open trigger from restarting the state while it plays, which would
    // put off its end event. Death below has the same guard.
    base.AddTransition("Any", "Open").If("Open").NoSelf();
    // Waits for the full length of Open, so the opened event at 1.0 belongs to the state that is
    // being left.
    base.AddTransition("Open", "Opened").ExitTime(1.f);
    base.AddTransition("Any", "Death").If("Death").NoSelf();
    return c;
}

// A bullet that waits (collider off, model hidden) until released or thrown.
CollectableRuloBullet* AddWaitingBullet(Scene& s, Transform* parent, Vector3 localPos, int power) {
    GameObject* go = Node(s, parent, "RuloBullet", localPos);
    go->SetTag(std::string(Tags::TagCollectableRuloBullet));
    auto* b = go->AddComponent<CollectableRuloBullet>();
    // The last argument leaves the collider disabled, so the player cannot pick the bullet up
    // before Activate enables it.
    b->_boxCollider = AddStandingTrigger(*go, {0.5f, 0.8f, 0.5f}, false);
    GameObject* model = Node(s, &go->transform(), "Model");
    b->_renderer = AddStandingMesh(*model, BuiltinMesh::Capsule, {0.25f, 0.6f, 0.25f}, kBulletColor);
    b->_bulletTMP = Label(s, &model->transform(), "Label", {0, 0.9f, 0}, 0.35f, kLabelColor);
    // Points at the model and not at the label alone, because the label hangs under the model. One
    // SetActive(true) on it shows both the capsule and the power.
    b->_bulletTMPObj = model;
    b->_poofParticle = AddBurst(s, &go->transform(), kBulletColor, "Poof");
    const BulletMaterials* m = MaterialsForPower(SharedBulletLooks(), power);
    // MaterialsForPower returns null only for an empty list, and the shared looks are a fixed
    // five, so the pointer can be used without a check. SetPower also needs _renderer, which is
    // why it comes after the mesh is added.
    b->SetPower(power, *m);
    model->SetActive(false);
    return b;
}

// Makes a plain holder with the column and the waiting bullets side by side under it. The
// controller, trigger and animator are on the column; since the bullets are not its children, they
// can stay behind when it breaks.
GameObject* BuildCylinder(Scene& s, Transform* parent, LevelObjectTypes kind, CollectableRuloTypes type, float height,
                          int bullets, const std::shared_ptr<const engine::AnimatorController>& clip) {
    GameObject* holder = Node(s, parent, std::string(LevelObjectTypeName(kind)));
    GameObject* body = Node(s, &holder->transform(), "Cylinder");
    body->SetTag(std::string(Tags::TagCollectableRulo));
    AddStandingMesh(*body, BuiltinMesh::Cylinder, {1.f, height, 1.f}, kCylinderColor);
    AddStandingTrigger(*body, {1.f, height, 1.f});
    auto* rulo = body->AddComponent<CollectableRuloController>();
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(clip);
    rulo->_animator = animator;
    rulo->_healtTMP = Label(s, &body->transform(), "Label", {0, height + 0.5f, 0}, 0.5f, kLabelColor);
    rulo->_hitParticle = AddBurst(s, &body->transform(), kCylinderColor, "Hit");
    rulo->_materials = SharedBulletLooks();
    // Released bullets land in two columns in front of the cylinder.
    for (int i = 0; i < bullets; ++i) {
        // Even indexes go left and odd ones right, two to a row, with rows 0.55 apart. Bullet 5 is
        // in row 2: x = 0.45, z = -0.9 - 1.1 = -2.0.
        const Vector3 at{(i % 2 ? 0.45f : -0.45f), 0.f, -0.9f - 0.55f * float(i / 2)};
        // The order of adding is the order of release, so the nearest row comes out first. Power 1
        // stands until the controller's Start replaces it for static bullets.
        rulo->_ruloBullets.push_back(AddWaitingBullet(s, &holder->transform(), at, 1));
    }
    // Sets the size type and leaves power and health at zero for the level record to fill in.
    rulo->SetDatas(0, false, 0, type);
    return holder;
}

// Returns a recipe rather than an object: the function inside builds a new piece in the given
// scene whenever the prefab is instantiated. It captures nothing, so it can outlive this call.
engine::Prefab FracturePiece() {
    return engine::Prefab{"FracturePart", [](Scene& s, Transform* parent) {
                              GameObject* go = Node(s, parent, "FracturePart");
                              auto* part = go->AddComponent<FracturePart>();
                              part->_meshRenderer = AddStandingMesh(*go, BuiltinMesh::Cube, Vector3(0.25f), kCylinderColor);
                              (void)part->_meshRenderer->material(); // its own colour from the start, not at the first drop
                              part->_rbody = go->AddComponent<engine::Rigidbody>();
                              auto* box = go->AddComponent<engine::BoxCollider>();
                              box->SetSize(Vector3(0.25f));
                              // Half the box's height, so the collider reaches from y = 0 to y =
                              // 0.25 and the piece's origin lies at its bottom.
                              box->SetCenter({0, 0.125f, 0});
                              return go;
                          }};
}

// Sets up the globe, the inner cube and the four parts as separate nodes under one body and hands
// them to the component. The clip and the loose piece come from outside, so copies of the template
// share them.
GameObject* BuildFracture(Scene& s, Transform* parent, const std::shared_ptr<const engine::AnimatorController>& clip,
                          const std::shared_ptr<const engine::Prefab>& piece) {
    GameObject* holder = Node(s, parent, "Collectable_Fracture");
    GameObject* body = Node(s, &holder->transform(), "Fracture");
    body->SetTag(std::string(Tags::TagCollectableFracture));
    AddStandingTrigger(*body, {1.4f, 1.4f, 1.4f});
    auto* f = body->AddComponent<CollectableFracture>();
    f->SetMaterials({{0.95f, 0.3f, 0.3f, 1.f}, {0.3f, 0.8f, 0.95f, 1.f}, {0.95f, 0.85f, 0.25f, 1.f}, {0.6f, 0.4f, 0.95f, 1.f}});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(clip);
    f->_animator = animator;
    GameObject* globe = Node(s, &body->transform(), "Globe");
    // An alpha of 0.25 lets the cube inside show through the globe.
    f->_globeSphere = AddStandingMesh(*globe, BuiltinMesh::Sphere, Vector3(1.5f), {1.f, 1.f, 1.f, 0.25f});
    GameObject* inside = Node(s, &body->transform(), "Inside", {0, 0.2f, 0});
    inside->transform().SetLocalScale(Vector3(0.8f));
    f->_insideMesh = AddStandingMesh(*inside, BuiltinMesh::Cube, Vector3(1.f), kCylinderColor);
    GameObject* parts = Node(s, &body->transform(), "Parts");
    // The parts share this one parent, so the component can show, hide or move them together.
    f->_fracturePartsHolder = parts;
    for (int i = 0; i < 4; ++i) {
        // A two by two block: part 0 is at (-0.3, 0.15) and part 3 at (0.3, 0.75). Centres 0.6
        // apart with cubes of 0.55 leave a gap of 0.05 between neighbours.
        GameObject* p = Node(s, &parts->transform(), "Part", {(i % 2 ? 0.3f : -0.3f), 0.15f + 0.6f * float(i / 2), 0});
        f->_fracturePartsMesh.push_back(AddStandingMesh(*p, BuiltinMesh::Cube, Vector3(0.55f), kCylinderColor));
    }
    f->_healtTMP = Label(s, &body->transform(), "Label", {0, 2.f, 0}, 0.5f, kLabelColor);
    f->_hitParticle = AddBurst(s, &body->transform(), kLabelColor, "Hit");
    f->_endBrickParticle = AddBurst(s, &body->transform(), kCylinderColor, "EndBrick");
    f->_fractures.push_back(piece);
    return holder;
}

GameObject* BuildRoadBullet(Scene& s, Transform* parent) {
    GameObject* go = Node(s, parent, "Collectable_Bullet");
    go->SetTag(std::string(Tags::TagCollectableStatic));
    AddStandingTrigger(*go, {0.6f, 1.f, 0.6f});
    auto* b = go->AddComponent<BulletCollectable>();
    GameObject* model = Node(s, &go->transform(), "Model");
    AddStandingMesh(*model, BuiltinMesh::Capsule, {0.35f, 0.8f, 0.35f}, kBulletColor);
    // A grey capsule of the same size and place as the coloured model. It starts hidden, because
    // the two would overlap if both were shown.
    GameObject* zero = Node(s, &go->transform(), "ZeroBullet");
    AddStandingMesh(*zero, BuiltinMesh::Capsule, {0.35f, 0.8f, 0.35f}, {0.4f, 0.4f, 0.4f, 1.f});
    zero->SetActive(false);
    b->_zeroBullet = zero;
    b->_powerTMP = Label(s, &go->transform(), "Label", {0, 1.3f, 0}, 0.45f, kLabelColor);
    b->_hitParticle = AddBurst(s, &go->transform(), kBulletColor, "Hit");
    b->SetMaxBulletCount(10);
    return go;
}

GameObject* BuildAmmoBox(Scene& s, Transform* parent, const std::shared_ptr<const engine::AnimatorController>& clip) {
    GameObject* go = Node(s, parent, "AmmoBox");
    AddStandingMesh(*go, BuiltinMesh::Cube, {1.4f, 1.f, 1.f}, kAmmoBoxColor);
    AddStandingTrigger(*go, {1.4f, 1.f, 1.f});
    // The ammo box listens for the shooter's tag, while the money box below listens for the
    // player's.
    auto* listener = ListenFor(*go, {Tags::TagShooterObject});
    auto* box = go->AddComponent<CollectableAmmoBox>();
    box->_triggerListener = listener;
    auto* anims = go->AddComponent<AmmoBoxAnimations>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(clip);
    anims->_animator = animator;
    // The box reaches its animator through this helper, so the helper gets its animator first and
    // is then handed to the box.
    box->_ammoBoxAnimations = anims;
    // Placed at y = 1, the height of the box, and 0.1 wider and deeper, so it overhangs by 0.05 on
    // each side.
    GameObject* lid = Node(s, &go->transform(), "Lid", {0, 1.f, 0});
    AddStandingMesh(*lid, BuiltinMesh::Cube, {1.5f, 0.15f, 1.1f}, {0.4f, 0.25f, 0.1f, 1.f});
    box->_healtTMP = Label(s, &go->transform(), "Label", {0, 1.7f, 0}, 0.5f, kLabelColor);
    box->_materials = SharedBulletLooks();
    box->_openingParticle = AddBurst(s, &go->transform(), {1.f, 0.9f, 0.5f, 1.f}, "Opening");
    box->_openedParticle = AddBurst(s, &go->transform(), {1.f, 0.8f, 0.2f, 1.f}, "Opened");
    box->_puffParticle = AddBurst(s, &go->transform(), {0.8f, 0.8f, 0.8f, 1.f}, "Puff");
    box->_hitParticle = AddBurst(s, &go->transform(), kLabelColor, "Hit");
    // A fixed stock of 16 made in advance, all at one point inside the box, which caps how many
    // different bullets this list can supply.
    for (int i = 0; i < 16; ++i) {
        CollectableRuloBullet* b = AddWaitingBullet(s, &go->transform(), {0, 0.3f, 0}, 1);
        // Here the whole bullet is switched off, unlike those of a cylinder. To appear, it needs
        // its own object active as well as its model.
        b->gameObject().SetActive(false);
        box->_collectableBullet.push_back(b);
    }
    return go;
}

GameObject* BuildMoneyBox(Scene& s, Transform* parent) {
    GameObject* go = Node(s, parent, "CollectableGameBox");
    AddStandingMesh(*go, BuiltinMesh::Cube, Vector3(1.2f), kMoneyBoxColor);
    AddStandingTrigger(*go, Vector3(1.2f));
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    auto* box = go->AddComponent<CollectableGameBox>();
    box->_triggerListener = listener;
    // The collision component sits on the same object and only needs to know its box, so it is
    // linked here and not kept.
    go->AddComponent<CollectableGameBoxCollision>()->_collectableGameBox = box;
    box->_countText = Label(s, &go->transform(), "Label", {0, 1.8f, 0}, 0.5f, kLabelColor);
    box->_hitParticle = AddBurst(s, &go->transform(), kLabelColor, "Hit");
    box->_explodeCubeParticle = AddBurst(s, &go->transform(), kMoneyBoxColor, "Explode");
    box->_collectMoneyParticle = AddBurst(s, &go->transform(), kMoneyColor, "Collect");
    // At y = 0.5 the thin bill is enclosed by the 1.2 cube, so it stays out of sight until the box
    // is gone.
    GameObject* money = Node(s, &go->transform(), "LevelEndMoney", {0, 0.5f, 0});
    money->SetTag(std::string(Tags::TagLevelEndMoney));
    AddStandingMesh(*money, BuiltinMesh::Cube, {0.8f, 0.08f, 0.4f}, kMoneyColor);
    auto* m = money->AddComponent<LevelEndMoney>();
    // The money has its own trigger, larger than the bill and disabled at first, so it cannot be
    // touched while it is still in the box.
    m->_collider = AddStandingTrigger(*money, {1.f, 0.6f, 0.8f}, false);
    box->_levelEndMoney = m;
    return go;
}

// Held by the template table's builders; clips and the piece template are shared
// by every copy.
struct Shared {
    // In the order of kSizes in BuildCylinder, and with the same bullet counts: 4, 6 and 10.
    // Change both together, or events and bullets no longer match.
    std::shared_ptr<const engine::AnimatorController> cylinderClips[3] = {CylinderClip(4), CylinderClip(6), CylinderClip(10)};
    std::shared_ptr<const engine::AnimatorController> fractureClip = FractureClip();
    std::shared_ptr<const engine::Prefab> fracturePiece = std::make_shared<const engine::Prefab>(FracturePiece());
    std::shared_ptr<const engine::AnimatorController> ammoBoxClip = AmmoBoxClip();
};

const Shared& SharedParts() {
    // Made when a template that needs it is first built, then kept. The clips and the prefab are
    // const, so no copy can alter them for the others.
    static const Shared parts;
    return parts;
}

} // namespace

GameObject* BuildCylinder(Scene& s, Transform* p, const RoadKind& kind) {
    // Column height and bullets held by size: 10, 20, 50.
    static constexpr struct {
        float height;
        int bullets;
    } kSizes[] = {{0.9f, 4}, {1.4f, 6}, {2.f, 10}};
    // Keeps the variant as given; only the table index below is clamped.
    const auto type = static_cast<CollectableRuloTypes>(kind.variant);
    // Turns variants 1 to 3 into indexes 0 to 2. Anything lower uses the first size and anything
    // higher the last, so both tables stay in range.
    const size_t i = size_t(std::clamp(kind.variant - 1, 0, 2));
    return BuildCylinder(s, p, kind.kind, type, kSizes[i].height, kSizes[i].bullets, SharedParts().cylinderClips[i]);
}

// The overloads taking a RoadKind are the entry points. They add the shared clip and piece and
// call the longer overload above; the argument count decides which one is meant.
GameObject* BuildFracture(Scene& s, Transform* p, const RoadKind&) {
    return BuildFracture(s, p, SharedParts().fractureClip, SharedParts().fracturePiece);
}

// This template has a single form, so the kind is not read.
GameObject* BuildRoadBullet(Scene& s, Transform* p, const RoadKind&) { return BuildRoadBullet(s, p); }

GameObject* BuildAmmoBox(Scene& s, Transform* p, const RoadKind&) { return BuildAmmoBox(s, p, SharedParts().ammoBoxClip); }

GameObject* BuildMoneyBox(Scene& s, Transform* p, const RoadKind&) { return BuildMoneyBox(s, p); }

} // namespace Game
