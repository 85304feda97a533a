/*
 * Assembles two pieces the enemy builders hang on their figures, a health bar and a carried
 * dollar, and returns the component through which the caller handles each.
 */
#include "game/world/enemies/EnemyTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/TemplateParts.h"
#include "game/world/enemies/EnemyParts.h"
#include "game/world/money/Money.h"

namespace Game::parts {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;

HPProgressFill* HealthBar(Scene& s, Transform* parent, Vector3 at, float width, Color fill) {
    GameObject* bar = Node(s, parent, "HPBar", at);
    AddMesh(*bar, BuiltinMesh::Cube, {width, 0.16f, 0.05f}, Color{0.1f, 0.1f, 0.1f, 1.f});
    // Back and fill are equally deep, so the shift of 0.03 along negative z brings the fill's face
    // out in front of the back's.
    GameObject* f = Node(s, &bar->transform(), "Fill", {0, 0, -0.03f});
    AddMesh(*f, BuiltinMesh::Cube, {width, 0.12f, 0.05f}, fill);
    auto* hp = bar->AddComponent<HPProgressFill>();
    hp->_fillIMG = &f->transform();
    return hp;
}

Money* InnerMoney(Scene& s, Transform* parent, Vector3 at) {
    GameObject* go = MoneyDollarTemplate()->build(s, parent);
    go->transform().SetLocalPosition(at);
    return go->GetComponent<Money>();
}

} // namespace Game::parts
