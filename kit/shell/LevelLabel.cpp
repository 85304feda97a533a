/*
 * Keeps the header's level text in step with the level that was last created. Construct finds the
 * text component and subscribes, and from then on each OnLevelCreatedSignal rewrites the label.
 * The signal's calendar flag chooses between a date and the endless level number.
 */
#include "kit/shell/LevelLabel.h"

#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/LevelManager.h"

namespace Trellan {

void LevelLabel::Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager,
                           engine::di::Optional<ICalendarDateText> calendar) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _levelManager = &levelManager;
    _calendar = calendar;
    _levelText = gameObject().GetComponentInChildren<engine::ui::Text>(true);
    _subs.Add<OnLevelCreatedSignal>(this, &LevelLabel::OnLevelCreated);
}

void LevelLabel::OnDestroy() {
    _subs.Clear();
    _signalBus = nullptr;
}

std::string LevelLabel::TodayText() {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::time_t now = std::chrono::system_clock::to_time_t(engine::Clock::Now());
    // localtime_r converts to the device's time zone and writes into the caller's buffer, not a
    // shared static one.
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so it indexes the table directly (11 gives December), while tm_mday
    // already counts from 1.
    return std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon];
}

void LevelLabel::OnLevelCreated(const OnLevelCreatedSignal& signal) {
    if (signal.isCalendarLevel) _text = _calendar ? _calendar->GetDateText() : TodayText();
    else _text = "Level " + std::to_string(_levelManager->GetEndlessLevelIndex());
    // The string is kept even when no text component was found, so text() still answers.
    if (_levelText) _levelText->SetText(_text);
}

} // namespace Trellan
