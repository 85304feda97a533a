#pragma once
// The player's object template and the camera rig of the game scene.
//
//   PlayerManager "PlayerManager"
//     "Player": Hand, PlayerInput, PlayerSwipe, PlayerCollision, trigger tagged "Player"
//       "Body"        the arm and shoulder shapes, HandAnimation with its animator
//       "GunRoot"     tilted by the steering; the gun's own parts go under the hands
//         "MainHand", "SecondHand", "ThirdHand"   each with a "GunMount" child
//       "PetFollower" where a pet rides
#include "engine/core/Math.h"
#include "game/player/PlayerTuning.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
class SceneCamera;
} // namespace engine
namespace engine::di {
class Container;
}

namespace Game {

class PlayerManager;
class Hand;
class CameraManager;

struct PlayerRig {
    PlayerManager* manager = nullptr;
    Hand* player = nullptr;
    engine::Transform* gunRoot = nullptr;
    // Each hand's transform (moved sideways when its gun comes on) and its mount.
    engine::Transform* mainHand = nullptr;
    engine::Transform* secondHand = nullptr;
    engine::Transform* thirdHand = nullptr;
    engine::Transform* mainGunMount = nullptr;
    engine::Transform* secondGunMount = nullptr;
    engine::Transform* thirdGunMount = nullptr;
    engine::Transform* petFollower = nullptr;
};

PlayerRig BuildPlayer(engine::Scene& scene, const PlayerTuning& tuning, const PlayerSwipeData& swipe);
CameraManager* BuildCameras(engine::Scene& scene, const PlayerTuning& tuning);

// Both, with the tuning assets loaded from the resources (the game scene's builder).
PlayerRig BuildPlayerAndCameras(engine::Scene& scene);

// Binds the scene's PlayerManager and CameraManager so components can take them.
void BindPlayerServices(engine::di::Container& container);

} // namespace Game
