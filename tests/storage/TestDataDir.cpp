// The test binary run by hand (outside ctest) must not write into the user's own
// data folder: point the data folder at a scratch place before any test starts.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
const bool kDataDirSet = [] {
    if (const char* dir = std::getenv("GR_DATA_DIR"); dir && *dir) return true;
    auto dir = std::filesystem::temp_directory_path() / ("gearrunner-tests-" + std::to_string(::getuid()));
    return ::setenv("GR_DATA_DIR", dir.c_str(), 0) == 0;
}();
} // namespace
