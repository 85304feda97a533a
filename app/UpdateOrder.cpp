#include "app/UpdateOrder.h"

#include "engine/scene/Renderers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "game/meta/pass/BattlePassRewards.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerInput.h"
#include "game/player/gun/Bullet.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/money/Money.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/turrets/MultiplyBullet.h"
#include "kit/components/SceneComponents.h"
#include "kit/devtools/DebugListeners.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "kit/devtools/Toast.h"
#include "kit/shell/LevelLoadingPopup.h"
#include "kit/ui/MainCanvas.h"

namespace Trellan {

// Lower runs first, within each of the fixed, update and late passes. Spaced by 100
// so a new type goes between two without renumbering. The UI reads input before the
// player does; the player moves before the gun; projectiles fly before the road
// objects they hit react; cameras follow in the late pass after everything moved.
// A type missing here runs after all of these and is logged once. The engine's
// systems run as hooks around these passes, in the order named in
// engine/core/HookOrder.h.
void ApplyUpdateOrder(engine::Runtime& rt) {
    // Screen and UI
    rt.SetOrder<engine::ui::Button>(100);
    rt.SetOrder<engine::ui::Toggle>(200);
    rt.SetOrder<engine::ui::Slider>(300);
    rt.SetOrder<engine::ui::ScrollRect>(400);
    rt.SetOrder<LevelLoadingPopup>(500);
    rt.SetOrder<Toast>(550);
    rt.SetOrder<GameManagerListener>(600);
    rt.SetOrder<NumberField>(620);
    rt.SetOrder<DevelopmentContainer>(630);
    rt.SetOrder<SteerHint>(650);
    rt.SetOrder<SwerveHand>(655);
    rt.SetOrder<Game::BattlePassPopupContentView>(660);
    rt.SetOrder<Game::BattlePassRewardCooldownController>(670);
    // Cameras
    rt.SetOrder<Game::CameraBrain>(700);
    rt.SetOrder<Game::CameraFollow>(800);
    rt.SetOrder<Game::CameraShaker>(900);
    // Player and gun
    rt.SetOrder<Game::PlayerInput>(1000);
    rt.SetOrder<Game::Hand>(1100);
    rt.SetOrder<Game::Stickman>(1200);
    rt.SetOrder<engine::ParticleBurst>(1300);
    rt.SetOrder<Game::Bullet>(1400);
    rt.SetOrder<Game::ShooterObject>(1500);
    rt.SetOrder<engine::TrailRenderer>(1600);
    rt.SetOrder<Game::GunEvolveTextVisualisation>(1650);
    // Road objects
    rt.SetOrder<Game::CollectableRuloController>(1700);
    rt.SetOrder<Rotator>(1800);
    rt.SetOrder<Game::BulletCollectable>(1900);
    rt.SetOrder<Game::MultiplyBulletCollision>(2000);
    rt.SetOrder<Game::MultiplyRotate>(2100);
    rt.SetOrder<Game::CollectableAnimated>(2200);
    rt.SetOrder<Game::CollectableFracture>(2300);
    rt.SetOrder<Game::CollectableCapacity>(2400);
    rt.SetOrder<Game::Moveable>(2500);
    rt.SetOrder<Game::MovingObstacleMace>(2550);
    rt.SetOrder<Game::CenteredRotatingPlatform>(2560);
    rt.SetOrder<Game::RotatingPlatformForwardForcer>(2570);
    rt.SetOrder<Game::SlowerMove>(2580);
    rt.SetOrder<Game::ConveyorMove>(2590);
    rt.SetOrder<Game::MoneyVisualisation>(2600);
    rt.SetOrder<Game::EnemyPose>(2650);
    rt.SetOrder<BasicBillboard>(2700);
}

} // namespace Trellan
