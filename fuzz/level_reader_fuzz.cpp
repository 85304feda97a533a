// libFuzzer target over the level reader: any bytes give a container or one error,
// never a crash, a hang or undefined behaviour; whatever reads writes back and reads
// again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Game::LevelReadResult r = Game::ReadLevelFile(text, "fuzz.json");
    if (r.ok != r.error.empty()) std::abort();
    if (!r.ok) return 0;
    const Game::LevelReadResult again = Game::ReadLevelFile(Game::WriteLevelJson(r.container), "again.json");
    if (!again.ok) std::abort();
    return 0;
}
