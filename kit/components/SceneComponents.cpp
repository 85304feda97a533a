#include "kit/components/SceneComponents.h"

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace Trellan {

void Rotator::Init() {
    if (_worldPivot) _spacePivot = Space::World;
}

void Rotator::Rotate() {
    if (IsDisable) return;
    float step = _speedMultiplier * runtime().time().deltaTime;
    engine::Vector3 degrees(_xForceDirection * step, _yForceDirection * step, _zForceDirection * step);
    transform().Rotate(degrees, _spacePivot == Space::World);
}

void Rotator::Destroy() {
    IsDisable = true;
    engine::Ref<Rotator> self(this);
    engine::Tweens::Rotate(transform(), engine::Vector3(0), 0.15f, engine::RotateMode::Fast)
        .SetEase(engine::Ease::Linear)
        .SetLink(this)
        .OnComplete([self] {
            if (Rotator* r = self.Get()) engine::Destroy(r);
        });
}

void BasicBillboard::LookAt() {
    engine::Transform* cam = _camera.Get();
    if (!cam) return;
    engine::Vector3 pos = transform().position();
    engine::Vector3 away = pos - cam->position();
    if (glm::dot(away, away) < 1e-12f) return;
    transform().LookAt(pos + away);
}

void Deactivater::Start() {
    engine::Async::Delay(this, _delay, [this] { gameObject().SetActive(false); });
}

} // namespace Trellan

namespace Trellan {

void ApplicationStateListener::OnEnable() { runtime().Service<engine::AppLifecycle>().Add(this); }
void ApplicationStateListener::OnDisable() {
    if (auto* life = runtime().FindService<engine::AppLifecycle>()) life->Remove(this);
}

} // namespace Trellan
