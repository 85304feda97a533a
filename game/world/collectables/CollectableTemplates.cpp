// What the pickups' and boxes' templates share (each kind's builder stands beside
// its component): the bullet looks by power and the waiting bullet that cylinders
// release and ammo boxes throw.
#include "game/world/collectables/CollectableTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/collectables/CollectableRuloBullet.h"

namespace Game::parts {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using Tags = Game::GlobalVariables;

const Color kBulletColor{1.f, 0.55f, 0.1f, 1.f};

// Bullet looks by power: warm to hot.
std::vector<BulletMaterials> BulletLooks() {
    static const Color colors[] = {{1.f, 0.85f, 0.2f, 1.f}, {1.f, 0.55f, 0.1f, 1.f}, {1.f, 0.25f, 0.15f, 1.f},
                                   {0.85f, 0.2f, 0.9f, 1.f}, {0.3f, 0.5f, 1.f, 1.f}};
    std::vector<BulletMaterials> out;
    for (const Color& c : colors) {
        auto m = std::make_shared<engine::MaterialAsset>(c);
        out.push_back({m, m});
    }
    return out;
}

} // namespace

const std::vector<BulletMaterials>& SharedBulletLooks() {
    static const std::vector<BulletMaterials> looks = BulletLooks();
    return looks;
}

CollectableRuloBullet* AddWaitingBullet(Scene& s, Transform* parent, Vector3 localPos, int power) {
    GameObject* go = Node(s, parent, "RuloBullet", localPos);
    go->SetTag(std::string(Tags::TagCollectableRuloBullet));
    auto* b = go->AddComponent<CollectableRuloBullet>();
    b->_boxCollider = AddStandingTrigger(*go, {0.5f, 0.8f, 0.5f}, false);
    GameObject* model = Node(s, &go->transform(), "Model");
    b->_renderer = AddStandingMesh(*model, BuiltinMesh::Capsule, {0.25f, 0.6f, 0.25f}, kBulletColor);
    b->_bulletTMP = Label(s, &model->transform(), "Label", {0, 0.9f, 0}, 0.35f, kLabelColor);
    b->_bulletTMPObj = model;
    b->_poofParticle = AddBurst(s, &go->transform(), kBulletColor, "Poof");
    const BulletMaterials* m = MaterialsForPower(SharedBulletLooks(), power);
    b->SetPower(power, *m);
    model->SetActive(false);
    return b;
}

} // namespace Game::parts
