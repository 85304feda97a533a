/*
 * Turns spinners, faces labels and times deactivation, with most of the code sparing far spinners
 * their physics steps. A Rotator asks the shared SpinnerRest whether its z is out of view, then
 * sleeps and hands itself over. The late hook of SpinnerRest moves the window once a frame, merges
 * in the new sleepers and wakes those the window now covers.
 */
#include "kit/components/SceneComponents.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/Tween.h"

namespace Trellan {

void Rotator::Init() {
    if (_worldPivot) _spacePivot = Space::World;
    // About one axis, n small turns are one turn n times as large, so resting loses
    // nothing; a collider below would make the turn part of play.
    const int axes = (_xForceDirection != 0) + (_yForceDirection != 0) + (_zForceDirection != 0);
    if (axes <= 1 && !gameObject().GetComponentInChildren<engine::Collider>(true))
        _rest = &runtime().Service<SpinnerRest>();
}

void Rotator::FixedUpdate() {
    if (_resting) Wake(); // enabled again while at rest
    if (_rest && !IsDisable) {
        const float z = transform().position().z;
        if (_rest->Far(z)) {
            _resting = true;
            // This step's turn is skipped too and made up on waking. At 90 degrees a second and
            // multiplier 1, resting at 10 s and waking at 12 s gives one turn of 180 degrees.
            _restedAt = runtime().time().fixedTime;
            SleepUpdates();
            _rest->Rest(*this, z);
            return;
        }
    }
    Rotate();
}

void Rotator::Rotate() {
    if (IsDisable) return;
    TurnBy(runtime().time().deltaTime);
}

void Rotator::TurnBy(float seconds) {
    float step = _speedMultiplier * seconds;
    engine::Vector3 degrees(_xForceDirection * step, _yForceDirection * step, _zForceDirection * step);
    transform().Rotate(degrees, _spacePivot == Space::World);
}

void Rotator::Wake() {
    // A wake from FixedUpdate leaves the entry in the rest list; when the window reaches that
    // entry later, this check makes the call do nothing unless the spinner has rested again.
    if (!_resting) return;
    _resting = false;
    if (!IsDisable) TurnBy(float(runtime().time().fixedTime - _restedAt));
    WakeUpdates();
}

SpinnerRest::SpinnerRest(engine::Runtime& rt) : rt_(rt) {
    hook_ = rt_.AddHook(engine::Phase::Late, [this] { Frame(); });
}

// The hook's lambda holds this, so it has to go before the service does.
SpinnerRest::~SpinnerRest() { rt_.RemoveHook(hook_); }

void SpinnerRest::Rest(Rotator& r, float z) { incoming_.push_back({z, engine::Ref<Rotator>(&r)}); }

void SpinnerRest::Frame() {
    // A little past the far plane: the window is a frame old when the spinners read it,
    // and a spinner's look reaches past its pivot.
    constexpr float kMargin = 10.f;
    auto* graphics = rt_.FindService<engine::Graphics>();
    const engine::SceneCamera* cam = graphics ? graphics->mainCamera() : nullptr;
    hasView_ = cam != nullptr;
    if (cam) {
        const float z = cam->transform().position().z, reach = cam->farClip + kMargin;
        lo_ = z - reach;
        hi_ = z + reach;
    }
    if (!incoming_.empty()) {
        // Merged from the back into the grown list, which keeps its capacity.
        std::sort(incoming_.begin(), incoming_.end());
        size_t a = resting_.size(), b = incoming_.size();
        resting_.resize(a + b);
        // The larger tail goes to the last free slot, so nothing unread is overwritten. Merging 5
        // into 1, 4, 9 moves 9, then places 5; the loop stops there because 1 and 4 already stand
        // right.
        for (size_t w = a + b; b > 0; --w) {
            if (a > 0 && incoming_[b - 1] < resting_[a - 1])
                resting_[w - 1] = std::move(resting_[--a]);
            else
                resting_[w - 1] = std::move(incoming_[--b]);
        }
        incoming_.clear();
    }
    if (resting_.empty()) return;
    // Entries exactly at lo_ or hi_ are included, matching Far, which counts them as in view.
    // Without a camera the range is the whole list, so all of them wake.
    auto first = hasView_ ? std::lower_bound(resting_.begin(), resting_.end(), Resting{lo_, {}}) : resting_.begin();
    auto last = hasView_ ? std::upper_bound(first, resting_.end(), Resting{hi_, {}}) : resting_.end();
    if (first == last) return;
    for (auto it = first; it != last; ++it)
        if (Rotator* r = it->rotator.Get()) r->Wake();
    resting_.erase(first, last);
}

void Rotator::Destroy() {
    // Set first, so physics steps add no turn while the tween brings the rotation back to zero.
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
    // The target is the camera mirrored through the label: camera at z 0 and label at z 10 give a
    // look towards z 20.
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
