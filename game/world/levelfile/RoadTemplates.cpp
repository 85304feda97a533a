/*
 * Attaches a rotator to an object and copies one speed per axis into it; the returned pointer lets
 * the caller adjust the component further.
 */
#include "game/world/levelfile/RoadTemplates.h"

#include "engine/core/GameObject.h"
#include "kit/components/SceneComponents.h"

namespace Game::parts {

Trellan::Rotator* Spin(engine::GameObject& go, engine::Vector3 degreesPerSecond) {
    auto* r = go.AddComponent<Trellan::Rotator>();
    r->_xForceDirection = degreesPerSecond.x;
    r->_yForceDirection = degreesPerSecond.y;
    r->_zForceDirection = degreesPerSecond.z;
    return r;
}

} // namespace Game::parts
