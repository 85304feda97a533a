/*
 * Holds the arithmetic and small components that enemies share: damage rounding, a health bar,
 * piece shedding, touch listening and the outside links. For shedding, SetInit must come before
 * Throw, because it works out how much damage one piece is worth; Throw turns damage into a count,
 * carries the rest over and has ThrowOne release pieces from the back of the list. The bar's
 * amount runs through a tween into Apply, which writes the fill's transform.
 */
#include "game/world/enemies/EnemyParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/player/CameraManager.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"
#include "game/world/calendar/ICalendarGameManager.h"
#include "game/world/enemies/ShootBlockData.h"
#include "kit/components/SceneComponents.h"
#include "kit/components/TriggerListener.h"

namespace Game {

int WholeDamage(float power) {
    if (std::isnan(power)) return 0;
    // The limit keeps the final cast within int's range, infinite power included.
    const double p = std::clamp(double(power), -1e9, 1e9);
    const double f = std::floor(p);
    const double frac = p - f;
    // Exact halves go to the even neighbour: 1.5 has floor 1, which is odd, so it becomes 2, while
    // 4.5 has floor 4 and stays 4.
    const double r = frac < 0.5 ? f : frac > 0.5 ? f + 1 : (std::fmod(f, 2.0) == 0 ? f : f + 1);
    return int(r);
}

float NonNegativeMod(float a, float b) {
    // An infinite or NaN divisor also returns the first argument unchanged.
    if (b == 0 || !std::isfinite(b)) return a;
    const float m = std::fabs(b);
    float r = std::fmod(a, m);
    if (r < 0) r += m;
    // A tiny negative remainder plus m can round up to m itself, which lies outside the range, so
    // it becomes 0.
    return r >= m ? 0.f : r;
}

int NonNegativeMod(int a, int b) {
    if (b == 0) return a;
    const int m = b < 0 ? -b : b;
    // The % operator takes the dividend's sign: -1 % 7 is -1, which the next line turns into 6.
    const int r = a % m;
    return r < 0 ? r + m : r;
}

void EnemyLinks::Construct(engine::di::Container& c, PickupLinks pickups, engine::di::Optional<CameraManager> camera,
                           engine::di::Optional<ICalendarGameManager> calendar,
                           engine::di::Optional<ShootBlockData> blocks) {
    static_cast<PickupLinks&>(*this) = pickups;
    cameraManager = camera;
    calendarGame = calendar;
    shootBlockData = blocks;
    // Only the address is kept, so the container has to outlive these links.
    container = &c;
}

void EnemyLinks::ObstacleRule() const {
    if (PlayerBase* player = Player()) player->ChangeState(PlayerStates::Obstacle);
    // The year comes off even when there is no player to knock back.
    AddGunYears(-1);
}

void BodyTouch::Listen(Trellan::TriggerListener* listener, std::function<void()> onPlayer) {
    // Dropping the old link first means a second Listen replaces the callback instead of doubling
    // it. A null listener then leaves nothing heard.
    Stop();
    if (!listener) return;
    _eventLinks.Add(listener, listener->OnTriggerEnterSignal,
                    [fn = std::move(onPlayer)](Trellan::TriggerListener&, engine::Collider& other) {
                        if (other.gameObject().CompareTag(GlobalVariables::TagPlayer)) fn();
                    });
}

void BodyTouch::Stop() { _eventLinks.Clear(); }

// ---- health bar ------------------------------------------------------------------
void HPProgressFill::Apply(float v) {
    // The raw amount is kept for the tween and FillAmount; only the drawn scale is clamped.
    _fill = v;
    if (!_fillIMG) return;
    engine::Vector3 s = _fillIMG->localScale();
    s.x = std::clamp(v, 0.f, 1.f);
    _fillIMG->SetLocalScale(s);
    // The fill grows from the bar's left end.
    engine::Vector3 p = _fillIMG->localPosition();
    // On a bar one unit wide, a fill of 0.25 is centred at -0.375, so its left edge stays at -0.5.
    p.x = -0.5f * (1.f - s.x);
    _fillIMG->SetLocalPosition(p);
}

void HPProgressFill::SetFillAmount(float val) {
    if (!std::isfinite(val)) val = 0;
    // Two running tweens would both write _fill. The new one starts from wherever the old one
    // stopped, so quick hits do not make the bar jump.
    _tween.Kill();
    const float to = val;
    _tween = engine::Tweens::To<float>([this] { return _fill; }, [this](float v) { Apply(v); }, to, kFillTime)
                 .SetLink(this)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([this] {
                     // Compared with the amount reached, so a bar refilled before the tween ends
                     // is kept.
                     if (_fill == 0) engine::Destroy(&gameObject());
                 });
}

// ---- pieces --------------------------------------------------------------------
void ThrowObjects::SetInit(int totalHP) {
    TotalHP = totalHP;
    // No pieces: nothing to shed, rather than a division by zero.
    _throwFrequence = _throwObjects.empty() ? 0.f : float(totalHP) / float(_throwObjects.size());
}

void ThrowObjects::Throw(float p) {
    if (_throwFrequence <= 0 || _throwObjects.empty()) return;
    // The count takes the whole part of the damage, the carry all of it: a
    // fractional damage counts again on the next hit. Kept as designed; pieces are
    // clamped to those left, so it only sheds a piece early.
    const float due = (std::trunc(p) + _remaining) / _throwFrequence;
    // With 10 points and 5 pieces the rate is 2. A hit of 3 gives 1.5, rounded to 2 pieces, and
    // carries 1; a following hit of 1 gives (1 + 1) / 2, one more piece, and carries 0.
    int n = WholeDamage(due);
    n = std::clamp(n, 0, PiecesLeft());
    _remaining = NonNegativeMod(_remaining + p, _throwFrequence);
    for (int i = 0; i < n; ++i) ThrowOne();
}

void ThrowObjects::ThrowOne() {
    if (_throwObjects.empty()) return;
    // Copied, because a reference to the last element would dangle after pop_back.
    const ThrowObject piece = _throwObjects.back();
    _throwObjects.pop_back();
    engine::Rigidbody* body = piece.Rbody;
    if (!body) return;
    engine::GameObject& go = body->gameObject();
    // Leaving the figure saves the piece from its shrinking, and the changed parent tells
    // EnemyPose to stop moving it.
    go.transform().SetParent(transform().parent(), true);
    body->isKinematic = false;
    body->useGravity = true;
    if (piece.MeshCollider) {
        piece.MeshCollider->isTrigger = false;
        piece.MeshCollider->SetEnabled(true);
    }
    engine::Random& random = runtime().Service<engine::Random>();
    const engine::Vector3 force{random.Range(_xForceRange.x, _xForceRange.y), random.Range(_yForceRange.x, _yForceRange.y),
                                random.Range(_zForceRange.x, _zForceRange.y)};
    // The push comes after isKinematic is cleared, since a kinematic body does not respond to
    // forces.
    body->AddForce(force * _forcePower, engine::ForceMode::Impulse);
    if (piece.Rotator) {
        piece.Rotator->IsDisable = false;
        piece.Rotator->SetEnabled(true);
    }
    // Bound to the piece: a piece gone with its level is not shrunk.
    engine::Async::Delay(&go, kFadeDelay, [g = &go] { DisableScale(*g, kFadeTime); });
}

void PlayBurstAt(engine::ParticleBurst* burst, const engine::Vector3& at, int count) {
    if (burst) burst->Emit(count, at);
}

void ShowWhole(engine::WorldText* text, int value) {
    if (!text) return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 is
    // enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    text->SetText(buf);
}

void WarnRecord(std::string_view record, const engine::Component& self, std::string_view what) {
    const engine::Vector3 p = self.transform().position();
    char at[64];
    std::snprintf(at, sizeof at, " at (%.2f, %.2f): ", double(p.x), double(p.z));
    engine::Log::Warning(std::string(record), at, std::string(what));
}

} // namespace Game
