#pragma once
// Settings assets of level progression: the list of level files (only its count is
// used: files are numbered 1..count) and the calendar list (one entry per day that
// has a calendar level). Both load from resources/settings/ by name and fall back to
// the built-in lists below, with a warning, when the file is missing or malformed.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// Members absent from the JSON keep their current values.
inline void from_json(const nlohmann::json& j, LevelContainerData& d) {
    if (auto it = j.find("Levels"); it != j.end() && !it->is_null()) d.Levels = it->get<std::vector<std::string>>();
    if (auto it = j.find("folderPath"); it != j.end() && it->is_string()) d.folderPath = it->get<std::string>();
}
inline void from_json(const nlohmann::json& j, CalendarLevelData& d) {
    if (auto it = j.find("day"); it != j.end()) d.day = it->get<int>();
}
inline void from_json(const nlohmann::json& j, CalendarLevelRepository& r) {
    if (auto it = j.find("Levels"); it != j.end() && !it->is_null()) r.Levels = it->get<std::vector<CalendarLevelData>>();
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
