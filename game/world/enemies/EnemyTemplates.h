#pragma once
// What the enemies' templates share (each kind's builder stands beside its
// component): the bar over a head and the dollar an enemy carries inside.
#include "engine/core/Math.h"

namespace engine {
class Scene;
class Transform;
} // namespace engine

namespace Game {
class HPProgressFill;
class Money;
} // namespace Game

namespace Game::parts {

// A bar over a head: a dark back and a fill that shrinks to the left.
HPProgressFill* HealthBar(engine::Scene& s, engine::Transform* parent, engine::Vector3 at, float width,
                          engine::Color fill);
// A dollar placed inside, hidden or waiting.
Money* InnerMoney(engine::Scene& s, engine::Transform* parent, engine::Vector3 at);

} // namespace Game::parts
