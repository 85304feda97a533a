// The mini game's templates that no level record places (the kinds' builders stand
// beside their components).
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
    root->SetSizeDelta({300, 40});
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
    needle->SetSizeDelta({60, 30});
    needle->SetAnchoredPosition({-150, 30});
    bar->_needle = needle;
    bar->_needleTMP = CreateLabel("NeedleText", needle, {0, 0}, {60, 30}, "%0", 22);
    bar->_levelTMP = CreateLabel("Level", root, {-200, 0}, {90, 30}, "LVL 1", 22);
    bar->_needleStartXAndEndXValue = {-150, 150};
    return bar;
}

} // namespace Game
