#pragma once
// A bullet cylinder. Its size only picks the record kind; the bullets inside are
// the template's. Each bullet event of the break clip releases the next bullet.
#include <vector>

#include "engine/core/Object.h"
#include "game/GlobalVariables.h"
#include "game/world/collectables/CollectableAnimated.h"
#include "game/world/collectables/CollectableRuloBullet.h"
#include "game/world/levelfile/LevelRecords.h"

namespace Game {

enum class CollectableRuloTypes : int { None = 0, Rulo_10 = 1, Rulo_20 = 2, Rulo_50 = 3 };

struct CollectableRuloDatas {
    int bulletPower = 0;
    bool staticBullets = false;
    float healt = 0;
    CollectableRuloTypes type = CollectableRuloTypes::None;
};

class CollectableRuloController : public CollectableAnimated, public IHit {
public:
    static constexpr const char* kActivateEvent = "EventActivateBullet";

    // Set on the template: the bullets in release order, and the looks by power.
    std::vector<CollectableRuloBullet*> _ruloBullets;
    std::vector<BulletMaterials> _materials;

    void SetDatas(int bulletPower, bool staticBullets, float healt, CollectableRuloTypes type) {
        _bulletPower = bulletPower;
        _staticBullets = staticBullets;
        _healt = healt;
        _type = type;
    }
    CollectableRuloDatas GetDatas() const { return {_bulletPower, _staticBullets, _healt, _type}; }
    CollectableRuloTypes Type() const { return _type; }
    bool GetIsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }

    std::string_view HitTag() const override { return GlobalVariables::TagCollectableRulo; }
    bool CanTakeHit() const override { return !Dead && _isInteractable; }
    // A blast's damage, as a shot of that power.
    void Hit(float power, engine::Vector3 pos) override { CollectableAnimated::Hit(power, pos); }

    void Start() override;
    void OnDestroy() override;
    // The clip's bullet event.
    void EventActivateBullet();

private:
    CollectableRuloTypes _type = CollectableRuloTypes::None;
    bool _staticBullets = false;
    int _bulletPower = 0;
    bool _isInteractable = true;
    int _eventListener = 0;
    engine::Ref<engine::Animator> _listened;
};

} // namespace Game

namespace Game {

class CollectableCylinderSL final : public SaveableLevelObject {
public:
    float Health = 0;
    int BulletPower = 0;
    bool StaticBullet = false;
    int CollectableType = 0; // CollectableRuloTypes
    Game::TransformVariables ParentVariables;
    std::string_view ClassName() const override { return "CollectableCylinderSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
