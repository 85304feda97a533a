#pragma once
// What the road's pickups, boxes and level-end rows reach outside themselves. Each
// link is optional: a Construct that takes the links by value gets those the
// container has bound, tests set them directly,
// and a missing one turns its effect off (no wallet: money is not paid, no bus: no
// signal) rather than failing the object.
#include "engine/core/Math.h"
#include "kit/feedback/Feedback.h"

namespace engine {
class Component;
class GameObject;
class Transform;
namespace di {
class Container;
class SignalBus;
} // namespace di
} // namespace engine

namespace Trellan {
class LevelManager;
class CurrencyManager;
class GameManager;
} // namespace Trellan

namespace Game {

class PlayerManager;
class PlayerBase;
class GearController;

struct PickupLinks {
    engine::di::SignalBus* signalBus = nullptr;
    Trellan::LevelManager* levelManager = nullptr;
    Trellan::CurrencyManager* currencyManager = nullptr;
    Trellan::GameManager* gameManager = nullptr;
    PlayerManager* playerManager = nullptr;
    Trellan::Feedback feedback; // vibration and sounds, silent when unbound

    static constexpr bool kInjectedBundle = true;
    void Construct(engine::di::Optional<engine::di::SignalBus> bus, engine::di::Optional<Trellan::LevelManager> levels,
                   engine::di::Optional<Trellan::CurrencyManager> wallet,
                   engine::di::Optional<Trellan::GameManager> flow, engine::di::Optional<PlayerManager> players,
                   Trellan::Feedback sounds);

    PlayerBase* Player() const;
    // The magazine on the player's gun.
    GearController* Gear() const;
    // Where dropped and released objects go so they die with the level: the current
    // level's root, or (no level manager or level) the top of `self`'s hierarchy.
    engine::Transform* LevelRoot(const engine::Component& self) const;
    bool InGame() const;
    // A bullet striking: its sound and (vibrate) a light buzz.
    void BulletHit(bool vibrate = true) const;
    // The road's sounds are random picks among their type's clips.
    void PlayRandom(Trellan::AudioClipType clip) const { feedback.PlayRandom(clip); }
    void VibrateLight() const { feedback.Vibrate(Trellan::HapticType::Light); }
    // Years on the gun, never saved from the road.
    void AddGunYears(float years) const;
};

// "12", "7.5": a count without trailing zeros, for the health labels.
void FormatCount(float value, char* out, unsigned size);

// Shrinks away and destroys / deactivates; both last `seconds` of scaled time.
void DestroyScale(engine::GameObject& go, float seconds);
void DisableScale(engine::GameObject& go, float seconds);

} // namespace Game
