/*
 * Static key-value access to one process-wide SaveFile. Each getter and setter goes through Store,
 * which opens the default file on first use unless Open has already chosen another.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/Paths.h"
#include "engine/storage/SaveFile.h"

#include <memory>

namespace engine {
namespace {
std::unique_ptr<SaveFile>& Current() {
    static std::unique_ptr<SaveFile> store;
    return store;
}
} // namespace

std::filesystem::path PlayerPrefs::DefaultPath() { return Paths::DataDir() / "prefs.db"; }

SaveFile& PlayerPrefs::Store() {
    auto& store = Current();
    // Also runs after Close, so the next access reopens the default path, not the one last given
    // to Open.
    if (!store) store = std::make_unique<SaveFile>(DefaultPath());
    return *store;
}

// The new SaveFile is built before the old one is destroyed, so both exist for a moment.
void PlayerPrefs::Open(const std::filesystem::path& file) { Current() = std::make_unique<SaveFile>(file); }
void PlayerPrefs::Close() { Current().reset(); }

// The default stands in only for an empty result and is not written back.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key).value_or(defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key).value_or(defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = Store().GetString(key);
    return v ? std::move(*v) : std::string(defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().Has(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().Delete(key); }
void PlayerPrefs::DeleteAll() { Store().Clear(); }

} // namespace engine
