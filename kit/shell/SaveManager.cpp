/*
 * Maps wallet kinds to save keys and gives the progress store its default file and its full wipe,
 * which covers the preferences as well as the save file.
 */
#include "kit/shell/SaveManager.h"

#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"

#include <map>

namespace Trellan {

std::string_view SaveKeys::Currency(CurrencyType type) {
    switch (type) {
    case CurrencyType::None: return "CurrencyNone";
    case CurrencyType::Money: return "CurrencyMoney";
    case CurrencyType::BattlePassKey: return "CurrencyBattlePassKey";
    case CurrencyType::SkipIts: return "CurrencySkipIts";
    case CurrencyType::Leaderboard: return "CurrencyLeaderboard";
    }
    // A map's nodes stay put when others are added, so a returned view stays valid while the
    // program runs; kind 7 gets "Currency7" once and the stored copy afterwards.
    static std::map<int, std::string> unnamed;
    auto [it, added] = unnamed.try_emplace(int(type));
    if (added) it->second = Currency(std::to_string(int(type)));
    return it->second;
}

SaveManager::SaveManager() : file_(engine::Paths::DataDir() / "save.db") {}

SaveManager::SaveManager(std::filesystem::path file) : file_(std::move(file)) {}

void SaveManager::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
    file_.DeleteFile();
}

} // namespace Trellan
