#pragma once
// The calendar game as the road's boss sees it. Nothing binds one until the calendar
// game is built; the boss then skips the call.
namespace Game {

class ICalendarGameManager {
public:
    virtual ~ICalendarGameManager() = default;
    // Ends the calendar game at once, failed.
    virtual void HardFail() = 0;
};

} // namespace Game
