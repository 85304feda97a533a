/*
 * Picks the data folder by trying sources in a fixed order, the first usable one winning.
 * ResolveDataDir only computes the path, and DataDir also creates it; the only state kept between
 * calls is the override.
 */
#include "engine/storage/Paths.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

#ifdef __ANDROID__
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#endif

namespace engine {
namespace {
std::filesystem::path& Override() {
    static std::filesystem::path dir;
    return dir;
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, so the next source is tried.
    return v && *v ? v : nullptr;
}

std::filesystem::path Absolute(const std::filesystem::path& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs;
}
} // namespace

void Paths::SetDataDir(const std::filesystem::path& dir) {
    // Made absolute now, so a later change of working directory doesn't move the folder.
    Override() = dir.empty() ? dir : Absolute(dir);
}

std::filesystem::path Paths::ResolveDataDir() {
    if (!Override().empty()) return Override();
    if (const char* dir = Env("GR_DATA_DIR")) return Absolute(dir);
#ifdef __ANDROID__
    // The app's own internal storage, which SDL asks the activity for.
    if (char* pref = SDL_GetPrefPath("gearrunner", "gearrunner")) {
        // SDL hands over ownership of the string, so it is copied before being freed.
        std::filesystem::path dir(pref);
        SDL_free(pref);
        return dir;
    }
#endif
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "gearrunner";
    if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local" / "share" / "gearrunner";
    return Absolute("gearrunner-data");
}

std::filesystem::path Paths::DataDir() {
    auto dir = ResolveDataDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The path is returned even when creation fails; the caller then meets the error on opening
    // its file.
    if (ec) Log::Error("cannot create data folder ", dir.string(), ": ", ec.message());
    return dir;
}

} // namespace engine
