// The capacity pickup is a teal cog standing across the road with its health over
// it; the station a teal pad with an arch at its mouth, a rack of ten gear points
// and its count ("+13 Capacity") over the rack.
#include "game/world/minigame/MiniGameTemplates.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFactory.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameGate.h"
#include "game/world/minigame/MiniGameManager.h"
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

const Color kCogColor{0.2f, 0.8f, 0.8f, 1.f};
const Color kStationColor{0.15f, 0.55f, 0.6f, 1.f};
const Color kLabelColor{1.f, 1.f, 1.f, 1.f};

// Ten gears over the clip, one every tenth.
std::shared_ptr<const engine::AnimatorController> CogClip() {
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimatorController>("Capacity");
        c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
        auto& state = c->AddLayer("Base").AddState("Turn", 0.8f);
        state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
        for (int i = 0; i < 10; ++i) state.AddEvent((float(i) + 0.5f) / 10.f, CollectableCapacity::kActivateGearEvent);
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return clip;
}

// A block of the gate's fill: its kinematic body lets the columns hear it.
GameObject* BuildFillObject(Scene& s, Transform* p) {
    GameObject* go = Node(s, p, "FillObject");
    go->SetTag(std::string(Tags::TagMiniGameGateFillObject));
    AddMesh(*go, BuiltinMesh::Cube, Vector3(0.42f), kCogColor);
    AddTrigger(*go, Vector3(0.42f), Vector3(0));
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return go;
}

// Three grey columns across the road 2 m in; the fill runs in front of them from
// the left, three blocks to a column; the player's row trigger lies before them
// and the gate's own collider (the exit) 4 m on.
GameObject* BuildMiniGameGate(Scene& s, Transform* p) {
    GameObject* go = Node(s, p, "MiniGameGate");
    auto* gate = go->AddComponent<MiniGameGate>();
    AddTrigger(*go, {6.f, 2.f, 0.6f}, {0, 1.f, 4.f});
    go->AddComponent<MiniGameGateCollision>();
    Part(s, &go->transform(), "Pad", BuiltinMesh::Cube, {5.f, 0.1f, 4.5f}, Material(kStationColor), {0, 0.05f, 2.f});
    GameObject* conveyor = Node(s, &go->transform(), "Conveyor", {0, 0.1f, -0.5f});
    gate->_conveyorPoint = &conveyor->transform();
    gate->_miniParticle = AddBurst(s, &conveyor->transform(), kCogColor, "Arrival");
    static const char* kNames[] = {"LeftColumn", "CenterColumn", "RightColumn"};
    for (int i = 0; i < 3; ++i) {
        GameObject* c = Node(s, &go->transform(), kNames[i], {-1.5f + 1.5f * float(i), 0, 2.f});
        auto* column = c->AddComponent<MiniGameGateColumn>();
        column->_miniGameGateColumnPosition = static_cast<MiniGameGateColumnPosition>(i);
        column->_columnRenderer = AddMesh(*c, BuiltinMesh::Cube, {1.3f, 2.6f, 0.3f}, Color{0.5f, 0.5f, 0.55f, 1.f},
                                          {0, 1.3f, 0});
        AddTrigger(*c, {1.4f, 2.6f, 0.9f}, {0, 1.3f, 0});
        c->AddComponent<MiniGameGateColumnCollision>();
        gate->_miniGameGateColumns.push_back(column);
    }
    gate->_leftGateFillIndex = {0, 3};
    gate->_centerGateFillIndex = {3, 6};
    gate->_rightGateFillIndex = {6, 9};
    gate->_fillObjectOffset = {0.5f, 0, 0};
    GameObject* fill = Node(s, &go->transform(), "FillCreatePoint", {-2.1f, 1.3f, 1.7f});
    gate->_fillCreatePoint = &fill->transform();
    gate->_fillObject = std::make_shared<const engine::Prefab>(engine::Prefab{"FillObject", BuildFillObject});
    GameObject* row = Node(s, &go->transform(), "ColumnTrigger", {0, 0, 0.5f});
    AddTrigger(*row, {6.f, 2.f, 0.5f}, {0, 1.f, 0});
    row->AddComponent<MiniGameGateColumnTrigger>()->_allMiniGameGateColumns = gate->_miniGameGateColumns;
    return go;
}

// A small gold box; projectiles fly through it, each adding one.
GameObject* BuildMiniGameCollectable(Scene& s, Transform* p) {
    GameObject* go = Node(s, p, "MiniGameCollectable");
    AddMesh(*go, BuiltinMesh::Cube, Vector3(0.5f), Color{1.f, 0.8f, 0.2f, 1.f}, {0, 0.25f, 0});
    AddStandingTrigger(*go, Vector3(0.6f));
    go->AddComponent<Collectable>();
    go->AddComponent<CollectableCollision>();
    return go;
}

} // namespace

std::shared_ptr<const engine::Prefab> MiniGameGateTemplate() {
    static const auto prefab = std::make_shared<const engine::Prefab>(engine::Prefab{"MiniGameGate", BuildMiniGameGate});
    return prefab;
}

std::shared_ptr<const engine::Prefab> MiniGameCollectableTemplate() {
    static const auto prefab =
        std::make_shared<const engine::Prefab>(engine::Prefab{"MiniGameCollectable", BuildMiniGameCollectable});
    return prefab;
}

// A dark track with a teal fill, a needle over it showing the percent, and the
// level at its left.
ProgressBar* BuildProgressBar(engine::ui::RectTransform* parent) {
    using namespace engine::ui;
    RectTransform* root = CreateUIObject("ProgressBar", parent);
    root->sizeDelta = {300, 40};
    auto* bar = root->gameObject().AddComponent<ProgressBar>();
    auto* track = CreateUI<Image>("Track", root, {0, 0}, {300, 24});
    track->SetColor(Color{0.1f, 0.1f, 0.12f, 1.f});
    auto* fill = CreateUI<Image>("Fill", root, {0, 0}, {300, 24});
    fill->SetColor(kCogColor);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    bar->_fillImage = fill;
    RectTransform* needle = CreateUIObject("Needle", root);
    needle->sizeDelta = {60, 30};
    needle->anchoredPosition = {-150, 30};
    bar->_needle = needle;
    bar->_needleTMP = CreateLabel("NeedleText", needle, {0, 0}, {60, 30}, "%0", 22);
    bar->_levelTMP = CreateLabel("Level", root, {-200, 0}, {90, 30}, "LVL 1", 22);
    bar->_needleStartXAndEndXValue = {-150, 150};
    return bar;
}

GameObject* BuildCapacity(Scene& s, Transform* p, const RoadKind&) {
    GameObject* root = Node(s, p, "Collectable_Capacity");
    GameObject* holder = Node(s, &root->transform(), "Holder");
    GameObject* body = Node(s, &holder->transform(), "Capacity");
    body->SetTag(std::string(Tags::TagCollectableCapacity));
    AddStandingTrigger(*body, {1.3f, 1.3f, 0.5f});
    // The cog faces the player.
    GameObject* model = Node(s, &body->transform(), "Model", {0, 0.65f, 0});
    model->transform().SetLocalEulerAngles({90.f, 0, 0});
    AddMesh(*model, BuiltinMesh::Gear, {1.2f, 0.3f, 1.2f}, kCogColor);
    auto* c = body->AddComponent<CollectableCapacity>();
    c->SetRootTransform(root);
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetController(CogClip());
    c->_animator = animator;
    c->_healtTMP = Label(s, &root->transform(), "Label", {0, 1.7f, 0}, 0.5f, kLabelColor);
    c->_hitParticle = AddBurst(s, &body->transform(), kCogColor, "Hit");
    c->_hitParticle2 = AddBurst(s, &body->transform(), kLabelColor, "Gear");
    GameObject* progress = Node(s, &root->transform(), "Progress", {0, 2.3f, 0});
    auto* display = progress->AddComponent<CollectableCapacityProgress>();
    AddMesh(*progress, BuiltinMesh::Cube, {1.f, 0.12f, 0.05f}, Color{0.1f, 0.1f, 0.1f, 1.f});
    GameObject* fill = Node(s, &progress->transform(), "Fill", {0, 0, -0.03f});
    AddMesh(*fill, BuiltinMesh::Cube, {1.f, 0.1f, 0.05f}, kCogColor);
    fill->transform().SetLocalScale({0, 1, 1});
    display->_progressIMG = &fill->transform();
    display->_gearCountTMP = Label(s, &progress->transform(), "Count", {0, 0.3f, 0}, 0.35f, kLabelColor);
    c->_collectableCapacityProgress = display;
    auto* mover = body->AddComponent<CapacityGearMovement>();
    mover->_collectableCapacity = c;
    mover->_capacityParent = &root->transform();
    c->_capacityGearMovement = mover;
    return root;
}

GameObject* BuildMiniGameManager(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "MiniGameManager");
    go->AddComponent<MiniGameManager>();
    return go;
}

// The mouth (tagged "MiniGame/Enter") is the station's origin; the exit is 3 m on.
GameObject* BuildMiniGame(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "MiniGame");
    go->SetTag(std::string(Tags::TagMiniGameEnter));
    AddTrigger(*go, {5.f, 2.f, 0.6f}, {0, 1.f, 0});
    auto* station = go->AddComponent<MiniGame>();
    station->_mgEnterTriggerListener = ListenFor(*go, {Tags::TagPlayer});
    Part(s, &go->transform(), "Pad", BuiltinMesh::Cube, {5.f, 0.1f, 3.5f}, Material(kStationColor), {0, 0.05f, 1.5f});
    GameObject* portal = Node(s, &go->transform(), "Portal");
    for (float x : {-2.4f, 2.4f}) Part(s, &portal->transform(), "Post", BuiltinMesh::Cube, {0.2f, 2.6f, 0.2f}, Material(kCogColor), {x, 1.3f, 0});
    Part(s, &portal->transform(), "Lintel", BuiltinMesh::Cube, {5.f, 0.25f, 0.25f}, Material(kCogColor), {0, 2.6f, 0});
    station->_portalCapacityObject = portal;
    GameObject* conveyor = Node(s, &go->transform(), "Conveyor", {0, 0.1f, -0.5f});
    station->_conveyorPoint = &conveyor->transform();
    station->_miniParticle = AddBurst(s, &conveyor->transform(), kCogColor, "Arrival");
    // Ten gear points on a rack at the road's edge, two rows of five.
    Part(s, &go->transform(), "Rack", BuiltinMesh::Cube, {0.2f, 2.6f, 3.f}, Material(Shade(kStationColor, 0.7f)),
                            {2.38f, 1.3f, 1.5f});
    for (int i = 0; i < 10; ++i) {
        GameObject* point = Node(s, &go->transform(), "GearPoint_" + std::to_string(i),
                                 {2.1f, 0.8f + 1.1f * float(i / 5), 0.3f + 0.6f * float(i % 5)});
        station->_gearPoints.push_back({&point->transform(), nullptr, false});
    }
    station->_capacityCountTMP = Label(s, &go->transform(), "Count", {1.6f, 3.1f, 1.5f}, 0.6f, kLabelColor, "+0 Capacity");
    GameObject* exit = Node(s, &go->transform(), "Exit", {0, 0, 3.f});
    AddTrigger(*exit, {5.f, 2.f, 0.6f}, {0, 1.f, 0}, Tags::TagMiniGameExit);
    station->_miniGameExit = exit;
    station->_exitTriggerListener = ListenFor(*exit, {Tags::TagPlayer});
    return go;
}

} // namespace Game
