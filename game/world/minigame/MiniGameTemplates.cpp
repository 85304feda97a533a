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
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/minigame/CollectableCapacity.h"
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

Trellan::TriggerListener* ListenForPlayer(GameObject& go) {
    auto* l = go.AddComponent<Trellan::TriggerListener>();
    l->_tags.emplace_back(Tags::TagPlayer);
    return l;
}

} // namespace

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
    station->_mgEnterTriggerListener = ListenForPlayer(*go);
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
    station->_exitTriggerListener = ListenForPlayer(*exit);
    return go;
}

} // namespace Game
