// libFuzzer target over the settings readers: the same bytes go to each of the
// game's settings assets, which must give back their values or the built-in ones
// with warnings, never a crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/player/PlayerTuning.h"
#include "game/player/gun/GunSettings.h"
#include "halcyra/HalcyraSettings.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/LevelContainerData.h"
#include "kit/shell/SDKSettingData.h"

namespace {
template <class T> void Read(std::string_view text, const T& builtIn) {
    (void)engine::Resources::SettingsFromText("fuzz", "fuzz.json", text, builtIn);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Warnings are the expected answer to most inputs; printing them would be the
    // whole cost of a run.
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read(text, Game::GunSettings::BuiltIn());
    Read(text, Game::PlayerTuning::BuiltIn());
    Read(text, Game::PlayerSwipeData{});
    Read(text, Trellan::GameSettingData::BuiltIn());
    Read(text, Trellan::SDKSettingData{});
    Read(text, Trellan::LevelContainerData::Numbered(30));
    Read(text, Trellan::CalendarLevelRepository::Days(1, 31));
    Read(text, halcyra::HalcyraBuildSettings{});
    return 0;
}
