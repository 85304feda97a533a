/*
 * Releases a cylinder's bullets one at a time while its break clip plays, and also saves, loads
 * and builds such cylinders. The template gives the clip as many events as there are bullets, and
 * Start subscribes to them. An event then calls EventActivateBullet, which releases the bullet at
 * _activateIndex and moves the index on. The level record carries the settings through GetDatas
 * and SetDatas. SetDatas has to come before Start, since Start reads the static power once and
 * passes it to the bullets.
 */
#include "game/world/collectables/CollectableRuloController.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/collectables/CollectableTemplates.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void CollectableRuloController::Start() {
    CollectableAnimated::Start();
    // Collect uses the links to find the gear, so the bullets need them before the first release.
    for (CollectableRuloBullet* b : _ruloBullets)
        if (b) b->links = links;
    // Static bullets all take the cylinder's own power. Otherwise they keep the power they already
    // have, which is 1 from the template.
    if (_staticBullets) {
        const BulletMaterials* m = MaterialsForPower(_materials, _bulletPower);
        // With no looks to choose from, an empty pair is passed: SetPower then changes the power
        // and leaves the renderer's material alone.
        for (CollectableRuloBullet* b : _ruloBullets)
            if (b) b->SetPower(_bulletPower, m ? *m : BulletMaterials{});
    }
    // A non-zero _eventListener means already subscribed. A second subscription would release two
    // bullets per event.
    if (_animator && !_eventListener) {
        _listened.Reset(_animator);
        _eventListener = _animator->AddEventListener(kActivateEvent, [this](const engine::AnimationEvent&) {
            EventActivateBullet();
        });
    }
}

void CollectableRuloController::OnDestroy() {
    // The animator is looked up through the Ref because it may be destroyed before this component.
    if (engine::Animator* a = _listened.Get(); a && _eventListener) a->RemoveEventListener(_eventListener);
    _eventListener = 0;
}

void CollectableRuloController::EventActivateBullet() {
    // A clip with more events than bullets releases nothing for the extra ones.
    if (_activateIndex < 0 || size_t(_activateIndex) >= _ruloBullets.size()) return;
    if (CollectableRuloBullet* b = _ruloBullets[size_t(_activateIndex)]) {
        b->Activate();
        // On the template this object is the bullet's whole model, capsule and label together, so
        // this line is what makes the bullet visible.
        if (b->BulletTMPObj()) b->BulletTMPObj()->SetActive(true);
    }
    // Moves on even past a null entry, so that an empty place uses up its own event and the later
    // bullets keep their timing.
    ++_activateIndex;
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CollectableRuloController)
GR_ROAD_FAMILY(Cylinders, CollectableRuloController, Type)
GR_ROAD_VARIANT(Collectable_Cylinder_10, CollectableRuloTypes::Rulo_10)
GR_ROAD_VARIANT(Collectable_Cylinder_20, CollectableRuloTypes::Rulo_20)
GR_ROAD_VARIANT(Collectable_Cylinder_50, CollectableRuloTypes::Rulo_50)
GR_ROAD_RECORD(CollectableCylinderSL)

void CollectableCylinderSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Int("BulletPower", BulletPower);
    v.Bool("StaticBullet", StaticBullet);
    v.Int("CollectableType", CollectableType);
    v.Transform("ParentVariables", ParentVariables);
}
// The controller sits on the body, one level below the holder, so the placement saved is that of
// the parent. The type is stored as a plain int and cast back in OnLoad.
void CollectableCylinderSL::OnSave() {
    CollectableRuloController& c = OnMarker<CollectableRuloController>(Marker());
    CollectableRuloDatas d = c.GetDatas();
    BulletPower = d.bulletPower;
    StaticBullet = d.staticBullets;
    Health = d.healt;
    CollectableType = static_cast<int>(d.type);
    ParentVariables = WorldPlacement(ParentOf(c.gameObject()));
}
// Replaces the zero health and power that the template was built with, then places the built
// object where the saved parent stood.
void CollectableCylinderSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableRuloController>(*this, obj)
        .SetDatas(BulletPower, StaticBullet, Health, static_cast<CollectableRuloTypes>(CollectableType));
    ApplyWorldPlacement(obj.transform(), ParentVariables);
}

// ---- the template ----------------------------------------------------------------
// A yellow column whose bullets (capsules) lie in front of it, shown as it breaks.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kCylinderColor{1.f, 0.8f, 0.15f, 1.f};

// The break clip of a cylinder holding `bullets`: one release event per bullet,
// spread over the clip.
std::shared_ptr<const engine::AnimatorController> CylinderClip(int bullets) {
    auto c = std::make_shared<engine::AnimatorController>("Cylinder");
    // The speed parameter starts at 0, which holds the Break state still until the parameter is
    // raised.
    c->AddFloat(CollectableAnimated::kAnimationSpeed, 0);
    auto& state = c->AddLayer("Base").AddState("Break", 0.6f);
    state.SetSpeedParameter(CollectableAnimated::kAnimationSpeed);
    // The half step centres the events in equal shares of the clip: 4 bullets give 0.125, 0.375,
    // 0.625 and 0.875.
    for (int i = 0; i < bullets; ++i)
        state.AddEvent((float(i) + 0.5f) / float(bullets), CollectableRuloController::kActivateEvent);
    return c;
}

// The bullets are children of the holder and not of the body, so hiding or scaling the body does
// not touch them.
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
        // i / 2 is an integer division and gives the row. Bullet 3 lands at x = 0.45, z = -0.9 -
        // 0.55 = -1.45.
        const Vector3 at{(i % 2 ? 0.45f : -0.45f), 0.f, -0.9f - 0.55f * float(i / 2)};
        rulo->_ruloBullets.push_back(AddWaitingBullet(s, &holder->transform(), at, 1));
    }
    // Only the type is real here; power and health are filled in when a record is loaded.
    rulo->SetDatas(0, false, 0, type);
    return holder;
}

} // namespace

GameObject* BuildCylinder(Scene& s, Transform* p, const RoadKind& kind) {
    // Column height and bullets held by size: 10, 20, 50.
    static constexpr struct {
        float height;
        // Must agree with the counts given to CylinderClip below: a clip with fewer events would
        // leave the last bullets unreleased.
        int bullets;
    } kSizes[] = {{0.9f, 4}, {1.4f, 6}, {2.f, 10}};
    const auto type = static_cast<CollectableRuloTypes>(kind.variant);
    // Variants 1, 2 and 3 become 0, 1 and 2. The clamp keeps other values inside the tables, so 0
    // builds the smallest column.
    const size_t i = size_t(std::clamp(kind.variant - 1, 0, 2));
    // Shared by every copy.
    static const std::shared_ptr<const engine::AnimatorController> clips[3] = {CylinderClip(4), CylinderClip(6),
                                                                               CylinderClip(10)};
    return BuildCylinder(s, p, kind.kind, type, kSizes[i].height, kSizes[i].bullets, clips[i]);
}

} // namespace Game
