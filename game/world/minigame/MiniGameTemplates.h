#pragma once
// Templates of the mini game that no level record places, and what its templates
// share; the capacity pickup's, the manager's and the station's builders stand
// beside their components.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace engine::ui {
class RectTransform;
}

namespace Game {

class ProgressBar;

// Kept ready, placed by no level record: the gate station (three columns a row of
// fill blocks opens from the left), the plain pickup, and the levelled bar.
std::shared_ptr<const engine::Prefab> MiniGameGateTemplate();
std::shared_ptr<const engine::Prefab> MiniGameCollectableTemplate();
ProgressBar* BuildProgressBar(engine::ui::RectTransform* parent);

namespace parts {
// The mini game's teals: the gears' and the stations'.
inline constexpr engine::Color kCogColor{0.2f, 0.8f, 0.8f, 1.f};
inline constexpr engine::Color kStationColor{0.15f, 0.55f, 0.6f, 1.f};
} // namespace parts

} // namespace Game
