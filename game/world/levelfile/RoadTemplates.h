#pragma once
// What the templates of the road's plain bodies share (obstacles, platforms, the
// moving mace; each kind's builder stands beside its component): the family
// colours and the spinning part.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
} // namespace engine

namespace Trellan {
class Rotator;
} // namespace Trellan

namespace Game::parts {

// Family colours.
inline constexpr engine::Color kObstacleColor{0.45f, 0.45f, 0.5f, 1.f};
inline constexpr engine::Color kPlatformColor{0.35f, 0.75f, 0.4f, 1.f};
// Obstacles carry a red hazard cap.
inline constexpr engine::Color kHazardColor{0.9f, 0.15f, 0.1f, 1.f};

// A spinning part: the kit's rotator, degrees per second about each axis.
Trellan::Rotator* Spin(engine::GameObject& go, engine::Vector3 degreesPerSecond);

} // namespace Game::parts
