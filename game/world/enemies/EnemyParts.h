#pragma once
// What the road's enemies share: whole hit points, a health bar, the pieces a
// gunman sheds, and the links they reach outside themselves.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"
#include "kit/components/Event.h"

namespace engine {
class Rigidbody;
class Collider;
class GameObject;
class ParticleBurst;
class WorldText;
namespace di {
class Container;
}
} // namespace engine

namespace Trellan {
class Rotator;
class TriggerListener;
}

namespace Game {

class CameraManager;
class ICalendarGameManager;
struct ShootBlockData;

// A hit's power in whole hit points: nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
int WholeDamage(float power);
// a mod |b| in [0, |b|); a itself when b is 0 (nothing to divide by).
float NonNegativeMod(float a, float b);
int NonNegativeMod(int a, int b);

// The pickup links plus what only enemies use. Each is optional.
struct EnemyLinks : PickupLinks {
    CameraManager* cameraManager = nullptr;
    ICalendarGameManager* calendarGame = nullptr;
    const ShootBlockData* shootBlockData = nullptr;
    engine::di::Container* container = nullptr; // injects dropped money

    void Construct(engine::di::Container& c, PickupLinks pickups, engine::di::Optional<CameraManager> camera,
                   engine::di::Optional<ICalendarGameManager> calendar, engine::di::Optional<ShootBlockData> blocks);
    // The player's knock-back and one unsaved year off.
    void ObstacleRule() const;
};

// The player entering a body trigger, heard until Stop (a knock-back happens once).
class BodyTouch {
public:
    // Calls `onPlayer` for each "Player" collider entering `listener` (may be null).
    void Listen(Trellan::TriggerListener* listener, std::function<void()> onPlayer);
    void Stop();
    bool Listening() const { return !_eventLinks.empty(); }

private:
    Trellan::EventLinks _eventLinks;
};

// A world-space bar: the fill child's x scale follows the amount (0..1).
class HPProgressFill : public engine::Component {
public:
    static constexpr float kFillTime = 0.1f;
    engine::Transform* _fillIMG = nullptr; // set on the template

    // Tweens to `val`; a tween that ends at exactly 0 removes the bar.
    void SetFillAmount(float val);
    float FillAmount() const { return _fill; }

private:
    void Apply(float v);
    float _fill = 1;
    engine::TweenHandle _tween;
};

// One piece a gunman can shed.
struct ThrowObject {
    engine::Rigidbody* Rbody = nullptr;
    engine::Collider* MeshCollider = nullptr;
    Trellan::Rotator* Rotator = nullptr;
};

class ThrowObjects : public engine::Component {
public:
    static constexpr float kFadeDelay = 4.f, kFadeTime = 0.15f;

    // Set on the template.
    std::vector<ThrowObject> _throwObjects;
    engine::Vector2 _xForceRange{-1, 1}, _yForceRange{2, 4}, _zForceRange{1, 3};
    float _forcePower = 1;

    int TotalHP = 0;
    void SetInit(int totalHP);
    // Sheds the pieces a damage of `p` is worth; the fraction carries to the next hit.
    void Throw(float p);
    int PiecesLeft() const { return int(_throwObjects.size()); }
    float Remaining() const { return _remaining; }
    float Frequence() const { return _throwFrequence; }

private:
    void ThrowOne();
    float _throwFrequence = 0;
    float _remaining = 0;
};

// Plays a burst at a world point, when the template has one.
void PlayBurstAt(engine::ParticleBurst* burst, const engine::Vector3& at, int count = 12);
// Sets a label to a whole number.
void ShowWhole(engine::WorldText* text, int value);
// Warns once per record kind and object: "EnemyGunmanSL at (x, z): ...".
void WarnRecord(std::string_view record, const engine::Component& self, std::string_view what);

} // namespace Game
