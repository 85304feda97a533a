#pragma once
// The game's progress store: one save file of typed values, each written the
// moment it changes. Holds no state of its own beyond the open file.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/SaveFile.h"
#include "kit/shell/Types.h"

namespace Trellan {

namespace SaveKeys {
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view EndlessLevel = "EndlessLevel";
inline constexpr std::string_view CurrencyPrefix = "Currency";
// "Currency" followed by the kind's enumeration name, e.g. "CurrencyMoney".
inline std::string Currency(std::string_view kindName) {
    std::string key(CurrencyPrefix);
    key += kindName;
    return key;
}
// The same for a wallet kind, without building a string each call. A value with no
// name gets "Currency" followed by its number, so it never shares another's key.
std::string_view Currency(CurrencyType type);
} // namespace SaveKeys

class SaveManager {
public:
    // save.db in the data folder, opened on first use.
    SaveManager();
    explicit SaveManager(std::filesystem::path file);

    // Replaces the key's value; the value is on disk when this returns (false when
    // the write failed, already logged).
    template <class T> bool Save(std::string_view key, const T& value) { return file_.Set(key, value); }
    bool Save(std::string_view key, const char* value) { return file_.Set(key, value); }

    // The stored value, or `defaultValue` when the key is absent (the default is not
    // stored). Use an explicit type where the literal would pick another one:
    // Load<float>("CurrencyMoney", 0).
    template <class T> T Load(std::string_view key, T defaultValue) { return file_.Get(key, std::move(defaultValue)); }
    std::string Load(std::string_view key, const char* defaultValue) { return file_.Get(key, defaultValue); }

    bool HasKey(std::string_view key) { return file_.Has(key); }

    // Clears every player preference, then deletes the save file. Later saves start
    // a new file.
    void DeleteAll();

    const std::filesystem::path& Path() const { return file_.Path(); }

private:
    engine::SaveFile file_;
};

} // namespace Trellan
