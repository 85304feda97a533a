#include "kit/shell/SaveManager.h"

#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"

namespace Trellan {

SaveManager::SaveManager() : file_(engine::Paths::DataDir() / "save.db") {}

SaveManager::SaveManager(std::filesystem::path file) : file_(std::move(file)) {}

void SaveManager::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
    file_.DeleteFile();
}

} // namespace Trellan
