#pragma once
// The finish of a calendar level; its trigger and day label come with the calendar work.
#include "engine/core/Component.h"

namespace Game {

class CalendarLevelEnd : public engine::Component {};

} // namespace Game
