#include "game/world/collectables/CollectableRuloController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void CollectableRuloController::Start() {
    CollectableAnimated::Start();
    for (CollectableRuloBullet* b : _ruloBullets)
        if (b) b->links = links;
    if (_staticBullets) {
        const BulletMaterials* m = MaterialsForPower(_materials, _bulletPower);
        for (CollectableRuloBullet* b : _ruloBullets)
            if (b) b->SetPower(_bulletPower, m ? *m : BulletMaterials{});
    }
    if (_animator && !_eventListener) {
        _listened.Reset(_animator);
        _eventListener = _animator->AddEventListener(kActivateEvent, [this](const engine::AnimationEvent&) {
            EventActivateBullet();
        });
    }
}

void CollectableRuloController::OnDestroy() {
    if (engine::Animator* a = _listened.Get(); a && _eventListener) a->RemoveEventListener(_eventListener);
    _eventListener = 0;
}

void CollectableRuloController::EventActivateBullet() {
    // A clip with more events than bullets releases nothing for the extra ones.
    if (_activateIndex < 0 || size_t(_activateIndex) >= _ruloBullets.size()) return;
    if (CollectableRuloBullet* b = _ruloBullets[size_t(_activateIndex)]) {
        b->Activate();
        if (b->BulletTMPObj()) b->BulletTMPObj()->SetActive(true);
    }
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
void CollectableCylinderSL::OnSave() {
    CollectableRuloController& c = OnMarker<CollectableRuloController>(Marker());
    CollectableRuloDatas d = c.GetDatas();
    BulletPower = d.bulletPower;
    StaticBullet = d.staticBullets;
    Health = d.healt;
    CollectableType = static_cast<int>(d.type);
    ParentVariables = WorldPlacement(ParentOf(c.gameObject()));
}
void CollectableCylinderSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableRuloController>(*this, obj)
        .SetDatas(BulletPower, StaticBullet, Health, static_cast<CollectableRuloTypes>(CollectableType));
    ApplyWorldPlacement(obj.transform(), ParentVariables);
}

} // namespace Game
