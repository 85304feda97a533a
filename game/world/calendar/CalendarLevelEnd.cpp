#include "game/world/calendar/CalendarLevelEnd.h"

#include "game/world/levelfile/RoadKindParts.h"

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CalendarLevelEnd)
GR_ROAD_RECORD(CalendarLevelEndSL)



} // namespace Game
