#pragma once
// The header's level label: "Level {0}" with the levels-played number, or the
// calendar's date text on a calendar level. The calendar game provides the date
// text through ICalendarDateText; while nothing provides it, a calendar level shows
// the device's date as "{day} {Month}".
#include <string>

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Signals.h"

namespace engine::ui {
class Text;
}

namespace Trellan {

class LevelManager;

class ICalendarDateText {
public:
    virtual ~ICalendarDateText() = default;
    virtual std::string GetDateText() = 0;
};

class LevelLabel : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager,
                   engine::di::Optional<ICalendarDateText> calendar);
    void OnDestroy() override;
    void OnLevelCreated(const OnLevelCreatedSignal& signal);

    const std::string& text() const { return _text; }
    // "26 December" for the device's current date.
    static std::string TodayText();

private:
    engine::ui::Text* _levelText = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    LevelManager* _levelManager = nullptr;
    ICalendarDateText* _calendar = nullptr;
    std::string _text;
};

} // namespace Trellan
