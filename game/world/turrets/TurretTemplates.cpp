/*
 * Assembles a splitting turret as a tree of scene objects. The row's variant selects a look, whose
 * exit list sets the number of barrels and exit points and the width of the body. The root carries
 * the trigger, the splitting component and its collision component, while a child head carries the
 * spin. The builder then hands the spin and the exit points to the splitting component, which must
 * have them before it can split anything.
 */
#include "game/world/turrets/TurretTemplates.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/TemplateParts.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/turrets/MultiplyBullet.h"

namespace Game {

namespace {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using namespace parts;

struct Exit {
    float x, yaw;
};

// The order of exits matters: it becomes the order of the turret's create points, so the first
// entry is the one that re-launches the incoming projectile.
struct TurretLook {
    Color color;
    std::vector<Exit> exits;
};

// None, Double and any unlisted value get the two-exit look. The tables are function statics, so
// the returned reference stays valid after the call.
const TurretLook& LookOf(MultiplyBulletGunTypes type) {
    static const TurretLook kDouble{{0.6f, 0.3f, 0.9f, 1.f}, {{-0.35f, 0}, {0.35f, 0}}};
    static const TurretLook kMultiGear{{0.95f, 0.45f, 0.75f, 1.f}, {{0, 0}, {-0.45f, -15}, {0.45f, 15}}};
    // Each yaw has the opposite sign to its x offset, whereas MultiGear's outer exits have
    // matching signs, so the paths here bend the other way.
    static const TurretLook kCross{{0.35f, 0.4f, 0.95f, 1.f}, {{-0.35f, 20}, {0.35f, -20}}};
    switch (type) {
    case MultiplyBulletGunTypes::MultiGear: return kMultiGear;
    case MultiplyBulletGunTypes::Double_Cross: return kCross;
    default: return kDouble;
    }
}

// Exits stand past the trigger's far side, so a copy never starts inside it.
constexpr float kExitZ = 0.9f;

} // namespace

GameObject* BuildTurret(Scene& s, Transform* parent, const RoadKind& kind) {
    const auto type = static_cast<MultiplyBulletGunTypes>(kind.variant);
    const TurretLook& look = LookOf(type);
    GameObject* go = s.CreateObject(std::string(kind.name), parent);
    // Two exits give a width of 1.2 and three give 1.55; trigger, base and gear all scale from it.
    const float width = 0.5f + 0.35f * float(look.exits.size());
    AddTrigger(*go, {width, 1.6f, 0.8f}, {0, 0.8f, 0}, "");
    AddMesh(*go, BuiltinMesh::Cylinder, {width * 0.8f, 0.35f, 0.7f}, Material(Shade(look.color, 0.7f)), {0, 0.175f, 0});
    auto* turret = go->AddComponent<MultiplyBullet>();
    turret->SetMultiplyType(type);
    go->AddComponent<MultiplyBulletCollision>();

    GameObject* head = s.CreateObject("Head", &go->transform());
    head->transform().SetLocalPosition({0, 0.45f, 0});
    AddMesh(*head, BuiltinMesh::Gear, {width * 0.7f, 0.15f, width * 0.7f}, Material(look.color, Shade(look.color, 0.3f)));
    auto* spin = head->AddComponent<MultiplyRotate>();
    spin->_targetY = 60;
    spin->_topTargetY = 360;
    spin->_additionalYByHit = 30;
    spin->_additionalSpeedByHit = 1;
    spin->_topSpeed = 5;
    spin->SetCoolDownDuration(1);
    turret->_multiplyRotate = spin;

    auto barrelMaterial = Material({0.25f, 0.25f, 0.3f, 1.f});
    for (size_t i = 0; i < look.exits.size(); ++i) {
        const Exit& e = look.exits[i];
        GameObject* point = s.CreateObject("Exit_" + std::to_string(i), &go->transform());
        point->transform().SetLocalPosition({e.x, 0.5f, kExitZ});
        point->transform().SetLocalEulerAngles({0, e.yaw, 0});
        // The barrel hangs from the root instead of the exit point, so the exit's yaw turns the
        // launched copy but leaves the barrel straight.
        Part(s, &go->transform(), "Barrel_" + std::to_string(i), BuiltinMesh::Cube, {0.18f, 0.18f, 0.6f}, barrelMaterial,
             {e.x, 0.5f, 0.45f});
        auto* exit = point->AddComponent<MultiplyBulletCreatePoint>();
        auto* fx = point->AddComponent<engine::ParticleBurst>();
        fx->settings.color = look.color;
        fx->settings.speed = 2;
        exit->_explosionFx = fx;
        turret->_createPoints.push_back(exit);
    }
    return go;
}

} // namespace Game
