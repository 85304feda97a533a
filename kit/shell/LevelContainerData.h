#pragma once
// Settings assets of level progression: the list of level files (only its count is
// used: files are numbered 1..count) and the calendar list (one entry per day that
// has a calendar level). Both load from resources/settings/ by name and fall back to
// the built-in lists below, with a warning, when the file is missing or malformed.
#include <string>
#include <vector>

#include "engine/resources/SettingsReader.h"

namespace Trellan {

struct LevelContainerData {
    static constexpr const char* ResourceName = "settings/LevelContainer";
    std::vector<std::string> Levels;
    // Authoring-time folder of the level files; the game does not read it.
    std::string folderPath;

    int Count() const { return int(Levels.size()); }
    // "Level_1" .. "Level_count".
    static LevelContainerData Numbered(int count);
};

// One calendar day. The missions of a day are added by the calendar game.
struct CalendarLevelData {
    int day = 0;
};

struct CalendarLevelRepository {
    static constexpr const char* ResourceName = "settings/CalendarRepository";
    std::vector<CalendarLevelData> Levels;

    static CalendarLevelRepository Days(int first, int last);
};

// Members absent from the JSON keep their current values. Past 999 files the
// numbers would run into the calendar's 1000 + day.
inline void ReadSettings(const engine::SettingsNode& n, LevelContainerData& d) {
    std::vector<std::string> levels;
    if (n.List("Levels", 1, 999, [&](const engine::SettingsNode& e) { e.StringValue(levels.emplace_back()); }))
        d.Levels = std::move(levels);
    n.String("folderPath", d.folderPath);
}
inline void ReadSettings(const engine::SettingsNode& n, CalendarLevelRepository& r) {
    std::vector<CalendarLevelData> days;
    if (n.List("Levels", 0, 366, [&](const engine::SettingsNode& e) {
            e.ExpectObject();
            e.Int("day", days.emplace_back().day, 1, 31);
        }))
        r.Levels = std::move(days);
}

inline LevelContainerData LevelContainerData::Numbered(int count) {
    LevelContainerData d;
    d.folderPath = "Levels/JSON";
    for (int i = 1; i <= count; ++i) d.Levels.push_back("Level_" + std::to_string(i));
    return d;
}

inline CalendarLevelRepository CalendarLevelRepository::Days(int first, int last) {
    CalendarLevelRepository r;
    for (int d = first; d <= last; ++d) r.Levels.push_back({d});
    return r;
}

} // namespace Trellan
