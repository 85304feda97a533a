#pragma once
// The developer tools placed in the game scene: the toast, the run shortcuts, the
// wallet's inspector actions and the road and sky colour listeners (wired to the
// road's renderers).
namespace engine {
class Scene;
}

namespace Game {

struct RoadObjects;

void BuildDevTools(engine::Scene& scene, const RoadObjects& road);

} // namespace Game
