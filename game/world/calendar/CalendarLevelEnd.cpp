/*
 * Builds the finish of a calendar level as a white cube 5 wide, 0.1 high and 1 deep, carrying the
 * finish-line tag and a CalendarLevelEnd component with no behaviour of its own, and names the
 * component and its level record.
 */
#include "game/world/calendar/CalendarLevelEnd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

GR_ROAD_CARRIES(CalendarLevelEnd)
GR_ROAD_RECORD(CalendarLevelEndSL)

// A white finish line across the road.
engine::GameObject* BuildCalendarLevelEnd(engine::Scene& s, engine::Transform* p, const RoadKind&) {
    using namespace parts;
    GameObject* go = Body(s, p, "CalendarLevelEnd", {BuiltinMesh::Cube, Color{1.f, 1.f, 1.f, 1.f}, {5.f, 0.1f, 1.f}},
                          GlobalVariables::TagFinishLine);
    go->AddComponent<CalendarLevelEnd>();
    return go;
}

} // namespace Game
