/*
 * Builds the scene templates of the gates across the road, along with the lock sets that can hang
 * on them and the stairs behind a stairs gate. BuildGate and BuildStairsGate both go through
 * GateOnMover, which puts a mover on a holder object and the gate body below it. The body wires up
 * the pointers that Gate and GateShotSetter work with, so a new part has to be both created and
 * assigned there. Lock sets are kept as shared prefabs and handed to each gate, while the value
 * gate materials come from one common set.
 */
#include "game/world/gates/GateTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/movers/Moveable.h"
#include "game/world/stairs/StairsController.h"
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

// Road units. The gate's origin is at ground level in the middle of the road, so parts are raised
// by half their height to stand on it.
constexpr float kGateWidth = 2.3f, kGateHeight = 2.4f;

// The colours of one gate kind. The panel colour also tints the hit effect, so it matters for
// value gates too.
struct GateLook {
    Color panel;  // switch gates keep theirs; value gates go green or red
    Color border;
};

// The default serves Fire_Rate, Fire_Range and None. Its colours repeat the green pair in
// Materials: the panel takes the shared material but the hit effect takes its colour from here, so
// change both together.
GateLook LookOf(GateType type) {
    switch (type) {
    case GateType::Double_Shoot: return {{0.2f, 0.5f, 1.f, 0.55f}, {0.1f, 0.3f, 0.8f, 1.f}};
    case GateType::Triple_Shoot: return {{0.6f, 0.3f, 0.95f, 0.55f}, {0.4f, 0.15f, 0.7f, 1.f}};
    case GateType::Double_Gun: return {{1.f, 0.55f, 0.1f, 0.55f}, {0.8f, 0.35f, 0.05f, 1.f}};
    case GateType::Gold_Gun: return {{1.f, 0.85f, 0.2f, 0.6f}, {0.85f, 0.65f, 0.05f, 1.f}};
    case GateType::Stairs: return {{0.3f, 0.8f, 0.85f, 0.5f}, {0.15f, 0.55f, 0.6f, 1.f}};
    default: return {{0.2f, 0.85f, 0.35f, 0.55f}, {0.1f, 0.6f, 0.2f, 1.f}};
    }
}

// Materials that gates hold in common. Recolouring one of these assets would show on all gates
// using it; to change a single gate, give its renderers another material.
struct Materials {
    std::shared_ptr<engine::MaterialAsset> green = Material({0.2f, 0.85f, 0.35f, 0.55f});
    std::shared_ptr<engine::MaterialAsset> greenBorder = Material({0.1f, 0.6f, 0.2f, 1.f});
    std::shared_ptr<engine::MaterialAsset> red = Material({0.9f, 0.2f, 0.2f, 0.55f});
    std::shared_ptr<engine::MaterialAsset> redBorder = Material({0.7f, 0.1f, 0.1f, 1.f});
    std::shared_ptr<engine::MaterialAsset> post = Material({0.85f, 0.85f, 0.9f, 1.f});
    std::shared_ptr<engine::MaterialAsset> barBack = Material({0.15f, 0.15f, 0.15f, 1.f});
    std::shared_ptr<engine::MaterialAsset> barFill = Material({0.95f, 0.3f, 0.2f, 1.f});
};

// Built on the first call and kept for the rest of the run, so later gates reuse the same assets.
const Materials& Shared() {
    static const Materials m;
    return m;
}

// ---- lock sets -----------------------------------------------------------------
struct LockLook {
    // Size serves both the visible mesh and the trigger of a piece, which keeps the two matched.
    BuiltinMesh mesh;
    Color color;
    Vector3 size;
};

// Plank has no case of its own and takes the default, here as well as in PlacePiece.
LockLook LockLookOf(GateLockTypes type) {
    switch (type) {
    case GateLockTypes::Brick: return {BuiltinMesh::Cube, {0.7f, 0.3f, 0.2f, 1.f}, {0.7f, 0.35f, 0.3f}};
    case GateLockTypes::Chain: return {BuiltinMesh::Cylinder, {0.35f, 0.35f, 0.4f, 1.f}, {0.1f, 2.1f, 0.1f}};
    default: return {BuiltinMesh::Cube, {0.55f, 0.35f, 0.15f, 1.f}, {2.4f, 0.28f, 0.12f}};
    }
}

// Pieces built per set, and so the most a level record can get: GateLockSetter::SetLockCount keeps
// the first ones, so a count of 4 leaves pieces 0 to 3 and a count of 9 leaves all 6.
constexpr int kLockPieces = 6;

// Planks across, bricks in a wall, chains crossing: pieces in hanging order.
void PlacePiece(GateLockTypes type, int i, Transform& t) {
    switch (type) {
    case GateLockTypes::Brick:
        // Three columns and two rows, filled from the top. The integer division gives the row:
        // piece 4 is column 1, row 1, so x is 0 and y is 0.8 - 0.5 - 0.4 = -0.1.
        t.SetLocalPosition({float(i % 3 - 1) * 0.75f, 0.8f - float(i / 3) * 0.5f - 0.4f, 0});
        break;
    case GateLockTypes::Chain:
        // Pieces i and i + 3 share an x but differ in parity, so they lean opposite ways and
        // cross: 0 and 3 both hang at x = -0.6, at -35 and 35 degrees. The growing z offset keeps
        // crossing chains from lying in the same plane.
        t.SetLocalPosition({float(i % 3 - 1) * 0.6f, 0, -0.02f * float(i)});
        t.SetLocalEulerAngles({0, 0, (i % 2 ? 35.f : -35.f)});
        break;
    default:
        // Planks run down from y = 0.9 to -0.9 in steps of 0.36, with neighbours tilted opposite
        // ways and set at slightly different depths.
        t.SetLocalPosition({0, 0.9f - float(i) * 0.36f, -0.02f * float(i % 2)});
        t.SetLocalEulerAngles({0, 0, (i % 2 ? 6.f : -6.f)});
        break;
    }
}

// Builds the root with its GateLockSetter and six pieces, each carrying the body, trigger and
// rotator that its GateLock needs.
GameObject* BuildLockSet(Scene& s, Transform* parent, GateLockTypes type) {
    GameObject* root = s.CreateObject("LockSet", parent);
    auto* setter = root->AddComponent<GateLockSetter>();
    const LockLook look = LockLookOf(type);
    auto material = Material(look.color);
    for (int i = 0; i < kLockPieces; ++i) {
        GameObject* piece = Part(s, &root->transform(), "Lock_" + std::to_string(i), look.mesh, look.size, material);
        PlacePiece(type, i, piece->transform());
        auto* body = piece->AddComponent<engine::Rigidbody>();
        // A kinematic body without gravity stays where it hangs on the gate; forces do not move it
        // while this is set.
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = AddTrigger(*piece, look.size, Vector3(0), "");
        auto* rotator = piece->AddComponent<Trellan::Rotator>();
        rotator->_xForceDirection = 200;
        rotator->_zForceDirection = 120;
        // The spin rates are set up front but the rotator starts disabled, so a hanging piece does
        // not turn.
        rotator->IsDisable = true;
        auto* lock = piece->AddComponent<GateLock>();
        lock->_rbody = body;
        lock->_collider = box;
        lock->_rotator = rotator;
        // The x range spans zero while y and z stay positive, so a piece can go to either side but
        // gets a push along positive y and z.
        lock->_xForceRange = {-150, 150};
        lock->_yForceRange = {150, 300};
        lock->_zForceRange = {100, 250};
        lock->_forcePower = 1;
        // The order of this list is the hanging order, and SetLockCount drops pieces from its end.
        setter->_lockObjects.push_back(lock);
    }
    return root;
}

// ---- gates ---------------------------------------------------------------------
GateLockBar* BuildLockBar(Scene& s, Transform* parent) {
    GameObject* bar = Part(s, parent, "LockBar", BuiltinMesh::Cube, {1.6f, 0.16f, 0.05f}, Shared().barBack,
                           {0, kGateHeight + 0.45f, -0.1f});
    // The fill is 0.04 smaller than the back in width and height, which leaves a dark rim of 0.02
    // around it, and it stands slightly in front so the two faces do not flicker.
    GameObject* fill = Part(s, &bar->transform(), "Fill", BuiltinMesh::Cube, {1.56f, 0.12f, 0.06f}, Shared().barFill,
                            {0, 0, -0.01f});
    auto* lockBar = bar->AddComponent<GateLockBar>();
    lockBar->_fill = &fill->transform();
    // Hidden until a gate needs it. The fill is a child, so it goes with the bar.
    bar->SetActive(false);
    return lockBar;
}

// The gate object: panel, border, header with the title, value and multiplier
// labels, the lock point and bar, the hit effect and the trigger.
GameObject* BuildGateBody(Scene& s, Transform* parent, GateType type) {
    const Materials& m = Shared();
    const GateLook look = LookOf(type);
    // Value gates start on the shared green materials. Stairs also shows a value but has its own
    // colours, so it is not counted here.
    const bool valueGate = type == GateType::Fire_Rate || type == GateType::Fire_Range || type == GateType::None;
    GameObject* go = s.CreateObject("Gate", parent);
    AddTrigger(*go, {kGateWidth, kGateHeight, 0.4f}, {0, kGateHeight * 0.5f, 0}, Tags::TagGate);
    auto* gate = go->AddComponent<Gate>();
    gate->SetGateType(type);
    // GateCollision looks for its Gate on its own object in Start, so the two components must stay
    // together on this one.
    go->AddComponent<GateCollision>();

    auto panelMaterial = valueGate ? m.green : Material(look.panel);
    auto borderMaterial = valueGate ? m.greenBorder : Material(look.border);
    GameObject* panel = Part(s, &go->transform(), "Panel", BuiltinMesh::Cube, {kGateWidth - 0.2f, kGateHeight - 0.3f, 0.06f},
                             panelMaterial, {0, kGateHeight * 0.5f - 0.1f, 0});
    for (float x : {-kGateWidth * 0.5f, kGateWidth * 0.5f})
        Part(s, &go->transform(), "Post", BuiltinMesh::Cube, {0.12f, kGateHeight + 0.2f, 0.2f}, m.post,
             {x, (kGateHeight + 0.2f) * 0.5f, 0});
    GameObject* border = Part(s, &go->transform(), "Border", BuiltinMesh::Cube, {kGateWidth, 0.12f, 0.22f},
                              borderMaterial, {0, 0.06f, 0});
    GameObject* header = Part(s, &go->transform(), "Header", BuiltinMesh::Cube, {kGateWidth + 0.1f, 0.45f, 0.24f},
                              borderMaterial, {0, kGateHeight, 0});

    // Border and header are handed over so that ChangeMaterial can reach them. The optional
    // _yearMesh stays null on these gates.
    auto* shot = go->AddComponent<GateShotSetter>();
    shot->_borderMesh = border->GetComponent<engine::MeshRenderer>();
    shot->_headerMesh = header->GetComponent<engine::MeshRenderer>();
    // All three lock kinds are registered on each gate, because the kind is chosen later, when the
    // level record is applied.
    for (GateLockTypes lock : {GateLockTypes::Plank, GateLockTypes::Brick, GateLockTypes::Chain})
        shot->_lockObjects.push_back({lock, GateLockSetTemplate(lock)});

    gate->_gateModelRenderer = panel->GetComponent<engine::MeshRenderer>();
    gate->_greenMaterial = m.green;
    gate->_greenBorderMaterial = m.greenBorder;
    gate->_redMaterial = m.red;
    gate->_redBorderMaterial = m.redBorder;
    gate->_gateShotSetter = shot;
    const Color white = Color::White();
    gate->_titleTMPText = Label(s, &go->transform(), "Title", {0, kGateHeight - 0.1f, -0.2f}, 0.3f, white, GateTitle(type));
    // The four switch gates carry no number, so their _valueTMPText stays null; code that writes
    // the label has to allow for that. The same goes for _multiplierTMPText on a stairs gate.
    if (type != GateType::Double_Shoot && type != GateType::Triple_Shoot && type != GateType::Double_Gun &&
        type != GateType::Gold_Gun)
        gate->_valueTMPText = Label(s, &go->transform(), "Value", {0, 1.3f, -0.1f}, 0.7f, white);
    if (type != GateType::Stairs)
        gate->_multiplierTMPText = Label(s, &go->transform(), "Multiplier", {0, 0.55f, -0.1f}, 0.3f, {1, 1, 1, 0.8f});

    GameObject* lockPoint = s.CreateObject("LockPoint", &go->transform());
    // Lock pieces are placed around this point, at half the gate's height and a little in front of
    // the panel, which is why their y offsets run both above and below zero.
    lockPoint->transform().SetLocalPosition({0, kGateHeight * 0.5f, -0.2f});
    gate->_lockTransform = &lockPoint->transform();
    gate->_hpProgressFill = BuildLockBar(s, &go->transform());

    GameObject* fx = s.CreateObject("HitFx", &go->transform());
    auto* burst = fx->AddComponent<engine::ParticleBurst>();
    burst->settings.color = look.panel;
    // The panel colours are translucent, with alpha from 0.5 to 0.6, so the effect is made opaque
    // to stay visible.
    burst->settings.color.a = 1;
    burst->settings.speed = 3;
    gate->_hitParticle = burst;
    return go;
}

// The gate under the object carrying its mover, off until the record turns it on.
GameObject* GateOnMover(Scene& s, Transform* parent, std::string_view name, GateType type) {
    GameObject* holder = s.CreateObject(std::string(name), parent);
    holder->AddComponent<Moveable>()->SetEnabled(false);
    // The gate must sit directly below the holder, since Gate finds its mover on its parent
    // object.
    BuildGateBody(s, &holder->transform(), type);
    return holder;
}

// ---- stairs gate ---------------------------------------------------------------
constexpr int kStairSteps = 5;
constexpr float kStepDepth = 1.f, kStairsStart = 1.5f, kWayLength = 8.f;

// A player trigger across the stairs at the given z. At twice the gate width, 4.6, it reaches past
// the steps, which are 3.68 wide, so a player near the edge still crosses it.
Trellan::TriggerListener* Listener(Scene& s, Transform* parent, const char* name, float z) {
    GameObject* go = s.CreateObject(name, parent);
    go->transform().SetLocalPosition({0, 0, z});
    AddTrigger(*go, {kGateWidth * 2, 3.f, 0.5f}, {0, 1.5f, 0}, "");
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    return listener;
}

} // namespace

// The variant of the road kind must hold the number of a GateType, as it is cast without a check.
GameObject* BuildGate(Scene& s, Transform* parent, const RoadKind& kind) {
    return GateOnMover(s, parent, kind.name, static_cast<GateType>(kind.variant));
}

// Always builds the Stairs type, whatever the kind's variant says. The stairs hang on the holder
// beside the gate, so they move with the mover but are not affected by the gate's own scale.
GameObject* BuildStairsGate(Scene& s, Transform* parent, const RoadKind& kind) {
    GameObject* holder = GateOnMover(s, parent, kind.name, GateType::Stairs);
    GameObject* stairsObject = s.CreateObject("Stairs", &holder->transform());
    auto* stairs = stairsObject->AddComponent<StairsController>();
    stairs->SetGate(holder->GetComponentInChildren<Gate>(true));
    auto stepMaterial = Material({0.3f, 0.75f, 0.8f, 1.f});
    const float rise = StairsController::kRise;
    for (int i = 0; i < kStairSteps; ++i) {
        // The first step would have height 0, so it gets a minimum of 0.15. Raising the mesh by
        // half its height keeps the foot of each step on the ground.
        const float height = std::max(0.15f, float(i) * rise);
        GameObject* step = s.CreateObject("Step_" + std::to_string(i), &stairsObject->transform());
        step->transform().SetLocalPosition({0, 0, kStairsStart + float(i) * kStepDepth});
        AddMesh(*step, BuiltinMesh::Cube, {kGateWidth * 1.6f, height, kStepDepth}, stepMaterial, {0, height * 0.5f, 0});
        stairs->_steps.push_back(&step->transform());
    }
    const float top = float(kStairSteps - 1) * rise;
    // The back edge of the last step: its centre is at 1.5 + 4 = 5.5, so the way starts at 6, has
    // its middle at 10 and ends at 14, where the finish listener stands.
    const float wayStart = kStairsStart + float(kStairSteps) * kStepDepth - kStepDepth * 0.5f;
    // The slab is 0.2 thick and centred 0.1 below top, so its surface is level with the last step
    // and with the collectable holder.
    GameObject* way = Part(s, &stairsObject->transform(), "Way", BuiltinMesh::Cube, {kGateWidth * 1.6f, 0.2f, kWayLength},
                           Material({0.25f, 0.6f, 0.7f, 1.f}), {0, top - 0.1f, wayStart + kWayLength * 0.5f});
    stairs->_way = way;
    GameObject* items = s.CreateObject("CollectableHolder", &stairsObject->transform());
    items->transform().SetLocalPosition({0, top, wayStart + kWayLength * 0.5f});
    stairs->SetCollectableHolder(items);
    // Placed at z = 0.7, ahead of the first step's front edge at 1.0, so the player meets it
    // before the climb.
    stairs->_startListener = Listener(s, &stairsObject->transform(), "StartListener", kStairsStart - 0.8f);
    stairs->_finishListener = Listener(s, &stairsObject->transform(), "FinishListener", wayStart + kWayLength);
    return holder;
}

const char* GateTitle(GateType type) {
    switch (type) {
    case GateType::Fire_Rate: return "FIRE RATE";
    case GateType::Fire_Range: return "RANGE";
    case GateType::Double_Shoot: return "DOUBLE SHOT";
    case GateType::Triple_Shoot: return "TRIPLE SHOT";
    case GateType::Double_Gun: return "SECOND GUN";
    case GateType::Gold_Gun: return "GOLDEN GUN";
    case GateType::Stairs: return "STAIRS";
    default: return "";
    }
}

// The prefabs are made once and shared. Each holds a build function rather than finished objects,
// so pieces come into being when a set is created from it. None gives null, so callers must check
// before creating a set.
std::shared_ptr<const engine::Prefab> GateLockSetTemplate(GateLockTypes type) {
    static const std::shared_ptr<const engine::Prefab> sets[] = {
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Plank", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Plank); }}),
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Brick", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Brick); }}),
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Chain", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Chain); }}),
    };
    switch (type) {
    case GateLockTypes::Plank: return sets[0];
    case GateLockTypes::Brick: return sets[1];
    case GateLockTypes::Chain: return sets[2];
    default: return nullptr;
    }
}

} // namespace Game
