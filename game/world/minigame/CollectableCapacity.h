#pragma once
// The capacity pickup: gears that go to the mini game. RootTransform is the object
// the level record places.
#include "engine/core/GameObject.h"
#include "game/GlobalVariables.h"
#include "game/world/collectables/CollectableAnimated.h"

namespace Game {

class CollectableCapacity : public CollectableAnimated {
public:
    // The root the record places; the pickup's own object when the template set none.
    engine::Transform& RootTransform() const {
        engine::GameObject* root = _rootTransform.Get();
        return root ? root->transform() : transform();
    }
    void SetRootTransform(engine::GameObject* root) { _rootTransform.Reset(root); }
    bool IsCollected() const { return _isCollected; }
    int GetGearCount() const { return _activateIndex; }

    std::string_view HitTag() const override { return GlobalVariables::TagCollectableCapacity; }
    bool CanTakeHit() const override { return !Dead && !_isCollected; }

private:
    engine::Ref<engine::GameObject> _rootTransform;
    bool _isHit = false;
    bool _isCollected = false;
    float _speed = 13;
    float _collectOffset = 2;
    float _zOffset = 5;
};

} // namespace Game
