/*
 * Assembles the dollar pickup in code: a tagged trigger box on the root, with a turning bill and a
 * collect effect beneath it. The shared prefab and the road builder both go through one build
 * function, so a dropped dollar and a road dollar start out the same.
 */
#include "game/world/money/MoneyTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/money/Money.h"
#include "kit/components/SceneComponents.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using namespace parts;

constexpr float kDefaultDollar = 5;

GameObject* BuildDollar(Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("MoneyDollar", parent);
    AddTrigger(*go, {0.9f, 1.f, 0.6f}, {0, 0.5f, 0}, Game::GlobalVariables::TagMoney);
    GameObject* bill = Part(s, &go->transform(), "Bill", BuiltinMesh::Cube, {0.8f, 0.45f, 0.06f},
                            Material({0.25f, 0.8f, 0.3f, 1.f}, {0.05f, 0.25f, 0.05f, 1.f}), {0, 0.6f, 0});
    // Put on the bill and not on the root, so the trigger box does not turn with it.
    auto* spin = bill->AddComponent<Trellan::Rotator>();
    spin->_yForceDirection = 90;
    Label(s, &bill->transform(), "Sign", {0, 0, -0.05f}, 0.35f, {0.95f, 1.f, 0.9f, 1.f}, "$");
    auto* money = go->AddComponent<Money>();
    // Gives a dollar that no later SetData call changes a value of 5.
    money->SetData(kDefaultDollar, true);
    // On its own object so that Money::Collect can move it away before the pickup shrinks.
    GameObject* fx = s.CreateObject("CollectFx", &go->transform());
    fx->transform().SetLocalPosition({0, 0.6f, 0});
    auto* burst = fx->AddComponent<engine::ParticleBurst>();
    burst->settings.color = {0.3f, 1.f, 0.4f, 1.f};
    money->_hitParticle = burst;
    return go;
}

} // namespace

std::shared_ptr<const engine::Prefab> MoneyDollarTemplate() {
    static const auto prefab = std::make_shared<const engine::Prefab>(engine::Prefab{"MoneyDollar", BuildDollar});
    return prefab;
}

GameObject* BuildMoneyDollar(Scene& s, Transform* parent, const RoadKind&) { return BuildDollar(s, parent); }

} // namespace Game
