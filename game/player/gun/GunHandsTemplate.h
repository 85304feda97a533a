#pragma once
// The hands' guns, built in code from the era table:
//
//   each hand ("MainHand", "SecondHand", "ThirdHand"): GunController
//     its mount: "Gun_0" .. "Gun_n" (one model per era, hidden), "GoldenGun" (hidden)
//       each: Gun; the model's parts, "Muzzle" (flash), "CharmPoint"
//   "GunEvolve" (under the player): GunEvolveController, GunCapacityController,
//     GoldGunController
//   "EvolveText" (over the gun): GunEvolveTextVisualisation
//
//   the evolve bar in the game panel: "EvolveBar": EvolveProgressController
//     "Track", "Fill", "Needle", "CurrentItem"/"TargetItem" (EvolveItemView), "EraTitle";
//   beside it "EvolveBarListener"
//
//   the evolve upgrade's rate panel: "EvolveRatePanel": EvolveIncrement
//     "Arrow", "CurrentRate", "NextRate"
#include <array>

#include "engine/render/RenderTypes.h"
#include "game/player/gun/GunEras.h"

namespace engine {
namespace ui {
class RectTransform;
}
class GameObject;
class Graphics;
class Runtime;
class Scene;
class Transform;
class SceneCamera;
namespace di {
class SignalBus;
}
} // namespace engine

namespace Trellan {
struct Feedback;
}

namespace Game {

class Gun;
class GunController;
class GunEvolveController;
class GunCapacityController;
class GoldGunController;
class GunEvolveTextVisualisation;
class EvolveProgressController;
class EvolveBarListener;
class EvolveIncrement;
class PlayerManager;
class PlayerShooter;

// One gun model under `parent`, hidden; `scale` sizes the whole model.
Gun* BuildGunModel(engine::Scene& scene, engine::Transform* parent, const GunLook& look, const PlayerShooterSO& stats,
                   float scale, std::string name);

struct GunHandsRig {
    std::array<GunController*, 3> hands{};
    GunEvolveController* keeper = nullptr;
    GunCapacityController* capacity = nullptr;
    GoldGunController* gold = nullptr;
    GunEvolveTextVisualisation* label = nullptr;
};

// `hands`: each hand's own transform (slid sideways, switched on and off); `mounts`:
// where its guns go. The second and third hands start off.
GunHandsRig BuildGunHands(engine::Scene& scene, engine::Transform* player, std::array<engine::Transform*, 3> hands,
                          std::array<engine::Transform*, 3> mounts, engine::Transform* labelParent,
                          PlayerShooter* shooter, const GunEvolveSO& eras, engine::SceneCamera* camera);

// Hands the guns their services when no container does; `bar` may be null.
void BindGunHands(const GunHandsRig& rig, engine::di::SignalBus& bus, const GunEvolveSO& eras,
                  EvolveProgressController* bar, PlayerManager* playerManager, const Trellan::Feedback& feedback);

struct EvolveBarRig {
    EvolveProgressController* bar = nullptr;
    EvolveBarListener* listener = nullptr;
};

// The bar under `panel` (a UI rect's object), its icons drawn from the era table;
// the needle's world anchor rides under `camera`.
EvolveBarRig BuildEvolveBar(engine::Scene& scene, engine::GameObject& panel, const GunEvolveSO& eras,
                            engine::SceneCamera* camera);

// The rate panel at `at` under `parent` (the evolve upgrade's card).
EvolveIncrement* BuildEvolveRatePanel(engine::ui::RectTransform* parent, engine::Vector2 at);

// The bar's icon of an era, in its colour, and the rate panel's arrow: their pixels
// are drawn when first shown.
engine::SpriteHandle GunIconSprite(engine::Graphics& graphics, const GunIcon& icon);
engine::SpriteHandle EvolveArrowSprite(engine::Runtime& runtime);

} // namespace Game
