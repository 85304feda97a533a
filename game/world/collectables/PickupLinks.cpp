/*
 * Gives pickups, boxes and enemies a null-tolerant way to the player, the level, the game state,
 * the signal bus and feedback. Construct stores the links, and the helpers test a pointer before
 * going through it, so an object with some links unset still runs. The free functions at the end
 * only forward to shared helpers.
 */
#include "game/world/collectables/PickupLinks.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/Bullet.h"
#include "game/player/gun/GearController.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"

namespace Game {

void PickupLinks::Construct(engine::di::Optional<engine::di::SignalBus> bus,
                            engine::di::Optional<Trellan::LevelManager> levels,
                            engine::di::Optional<Trellan::CurrencyManager> wallet,
                            engine::di::Optional<Trellan::GameManager> flow,
                            engine::di::Optional<PlayerManager> players, Trellan::Feedback sounds) {
    signalBus = bus;
    levelManager = levels;
    currencyManager = wallet;
    gameManager = flow;
    playerManager = players;
    feedback = sounds;
}

PlayerBase* PickupLinks::Player() const { return playerManager ? playerManager->Player() : nullptr; }

GearController* PickupLinks::Gear() const {
    PlayerBase* p = Player();
    // Searched again on each call and not cached, so the result follows the player's present
    // hierarchy. Callers must expect null when there is no player.
    return p ? p->gameObject().GetComponentInChildren<GearController>(true) : nullptr;
}

engine::Transform* PickupLinks::LevelRoot(const engine::Component& self) const {
    if (levelManager)
        if (engine::GameObject* level = levelManager->GetActiveLevelGameObject()) return &level->transform();
    // An object without a parent is its own root, so this fallback never yields null.
    engine::Transform* t = &self.gameObject().transform();
    while (t->parent()) t = t->parent();
    return t;
}

void PickupLinks::BulletHit(bool vibrate) const {
    PlayRandom(Trellan::AudioClipType::BulletHit);
    if (vibrate) VibrateLight();
}

// Without a game manager the answer is false, so effects that wait for play stay off.
bool PickupLinks::InGame() const { return gameManager && gameManager->GetState() == Trellan::GameState::Game; }

void PickupLinks::AddGunYears(float years) const {
    // A negative amount takes years off, as the enemies' obstacle rule does with -1.
    if (signalBus) signalBus->Fire(Trellan::OnEvolveUpgradedSignal{years, false});
}

void FormatCount(float value, char* out, unsigned size) { FormatPower(value, out, size); }

void DestroyScale(engine::GameObject& go, float seconds) { Trellan::RunnerUtilities::DestroyScale(go, seconds); }
void DisableScale(engine::GameObject& go, float seconds) { Trellan::RunnerUtilities::DisableScale(go, seconds); }

} // namespace Game
