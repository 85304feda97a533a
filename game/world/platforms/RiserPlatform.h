#pragma once
// A stack of pieces carrying one level object on its top point; hits lower it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

class RiserPlatform : public engine::Component, public IProjectileTarget {
public:
    // Called by the loader once the carried record is built under the top point.
    void SetData(engine::GameObject* createdObj, LevelObjectTypes type) {
        _createdObj.Reset(createdObj);
        _type = type;
    }
    LevelObjectTypes PlatformType() const { return _type; }
    engine::GameObject* CreatedObject() const { return _createdObj.Get(); }
    // The top point's transform, or the platform's own when the template set none.
    engine::Transform& PlatformTopPoint() const {
        engine::GameObject* top = _platformTopPoint.Get();
        return top ? top->transform() : transform();
    }
    void SetPlatformTopPoint(engine::GameObject* top) { _platformTopPoint.Reset(top); }
    void SetPlatformType(LevelObjectTypes type) { _type = type; }

    // Projectiles come under "RiserPlatform" and strike at the collider's point
    // nearest the shot; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagRiserPlatform; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    engine::Ref<engine::GameObject> _platformTopPoint;
    engine::Ref<engine::GameObject> _createdObj;
    LevelObjectTypes _type = LevelObjectTypes::None;
    int _platformHitCountThresh = 0;
    int _hitCount = 0;
    int _healt = 0;
    bool _hitCooldown = false;
};

} // namespace Game
