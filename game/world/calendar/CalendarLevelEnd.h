#pragma once
// The finish of a calendar level; its trigger and day label come with the calendar work.
#include "engine/core/Component.h"
#include "game/world/levelfile/LevelRecords.h"

namespace Game {

class CalendarLevelEnd : public engine::Component {};

class CalendarLevelEndSL final : public PlainRecord {
public:
    std::string_view ClassName() const override { return "CalendarLevelEndSL"; }
};

} // namespace Game
