#include "engine/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include <SDL2/SDL_rwops.h>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"

#ifndef GR_SOURCE_RESOURCES
#define GR_SOURCE_RESOURCES "resources"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex g_lock;
fs::path g_override;
// Keyed by the resolved file, so a changed root never serves a stale text.
std::unordered_map<std::string, std::unique_ptr<std::string>> g_cache;
// Root and name to the cached text and its file, so a repeated load touches no file.
struct Named {
    const std::string* text;
    std::string file;
};
std::unordered_map<std::string, Named> g_byName;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Why a name may not be used, or empty when it is safe.
std::string_view Unsafe(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL byte";
    if (name.front() == '/' || name.front() == '\\') return "it is an absolute path";
    if (name.size() >= 2 && name[1] == ':') return "it is an absolute path";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "it leaves the resources folder";
        start = end + 1;
    }
    return {};
}

// The relative path under the root, letter case matched against what is on disk.
std::optional<fs::path> FindUnder(const fs::path& root, const std::string& relative) {
    fs::path exact = root / relative;
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    fs::path at = root;
    std::string_view rest = relative;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        bool found = false;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (EqualNoCase(it->path().filename().string(), part)) {
                at = it->path();
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    if (fs::is_regular_file(at, ec)) return at;
    return std::nullopt;
}

// `realRoot` is the root's canonical path.
[[maybe_unused]] bool Inside(const fs::path& file, const fs::path& realRoot) {
    std::error_code ec;
    const fs::path f = fs::canonical(file, ec);
    if (ec || realRoot.empty()) return false;
    auto [ri, fi] = std::mismatch(realRoot.begin(), realRoot.end(), f.begin(), f.end());
    return ri == realRoot.end();
}

// Through SDL, which reads the APK's assets on the phone and files elsewhere. At
// most `maxBytes` are read, so a huge file cannot exhaust the game; on the desktop
// only a regular file is opened, so a FIFO or a device cannot block or flood it.
// Empty `problem` when read.
std::string ReadFile(const fs::path& file, size_t maxBytes, std::string& problem) {
#ifndef __ANDROID__
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        problem = "is not a regular file";
        return {};
    }
#endif
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        problem = "cannot be opened";
        return {};
    }
    std::string text;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && uint64_t(size) > maxBytes) {
        SDL_RWclose(rw);
        problem = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return {};
    }
    if (size > 0) text.reserve(size_t(size));
    char buffer[16384];
    for (;;) {
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) break;
        text.append(buffer, n);
        if (text.size() > maxBytes) {
            SDL_RWclose(rw);
            problem = "is more than the " + std::to_string(maxBytes) + " bytes allowed";
            return {};
        }
    }
    SDL_RWclose(rw);
    return text;
}

// The root's index, read once per root; absent when the root has no index file.
struct Index {
    bool present = false;
    std::vector<std::string> files;
    fs::path real; // the root's canonical path, once something asked for it
};
std::unordered_map<std::string, Index> g_indexes; // by root, under g_lock

Index& IndexOf(const fs::path& root) {
    const std::string key = root.string();
    if (auto it = g_indexes.find(key); it != g_indexes.end()) return it->second;
    Index index;
    std::string problem;
    const std::string text = ReadFile(root / Resources::kIndexFile, Resources::kMaxTextBytes, problem);
    if (problem.empty()) {
        index.present = true;
        // Split in place: a string stream costs more to set up than the index to read.
        std::string_view rest = text;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line[0] == '#') continue;
            if (const std::string_view why = Unsafe(line); !why.empty()) {
                Log::Warning("Resources: index entry '", line, "' skipped: ", why);
                continue;
            }
            index.files.emplace_back(line);
        }
    }
    return g_indexes.emplace(key, std::move(index)).first->second;
}

// The root's canonical path, worked out once per root rather than for every file.
[[maybe_unused]] fs::path RealRoot(const fs::path& root) {
    std::lock_guard g(g_lock);
    Index& index = IndexOf(root);
    if (index.real.empty()) {
        std::error_code ec;
        index.real = fs::canonical(root, ec);
    }
    return index.real;
}

// The index entry a relative path names, letter case aside.
const std::string* FindIndexed(const Index& index, std::string_view relative) {
    for (const std::string& f : index.files)
        if (EqualNoCase(f, relative)) return &f;
    return nullptr;
}

// The file under the root for a relative path: through the index when the root has
// one, else on disk. Refuses a file that resolves outside the root.
std::optional<fs::path> Locate(const fs::path& root, const std::string& relative, std::string_view name, bool& refused) {
    refused = false;
    std::optional<fs::path> file;
    bool indexed = false;
    {
        std::lock_guard g(g_lock);
        const Index& index = IndexOf(root);
        indexed = index.present;
        if (indexed)
            if (const std::string* entry = FindIndexed(index, relative)) file = root / *entry;
    }
    if (!indexed) file = FindUnder(root, relative);
    if (!file) return std::nullopt;
#ifndef __ANDROID__
    // APK assets have no real path to check; a desktop file may be a link leading out.
    std::error_code ec;
    if (fs::exists(*file, ec) && !Inside(*file, RealRoot(root))) {
        Log::Error("Resources: refused the name '", name, "': its file lies outside the resources folder");
        refused = true;
        return std::nullopt;
    }
#endif
    return file;
}


} // namespace

void Resources::SetRoot(const fs::path& root) {
    std::lock_guard g(g_lock);
    g_override = root;
}

fs::path Resources::Root() {
    {
        std::lock_guard g(g_lock);
        if (!g_override.empty()) return g_override;
    }
    if (const char* env = std::getenv("GR_RESOURCES_DIR"); env && *env) return fs::path(env);
#ifdef __ANDROID__
    return {}; // relative paths name the APK's assets
#endif
    // The program does not move while it runs: looked for once, not for every name.
    static const fs::path beside = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            fs::path next = exe.parent_path() / "resources";
            if (fs::is_directory(next, ec)) return next;
        }
        return fs::path(GR_SOURCE_RESOURCES);
    }();
    return beside;
}

std::optional<fs::path> Resources::Resolve(std::string_view name) {
    if (const std::string_view why = Unsafe(name); !why.empty()) {
        Log::Error("Resources: refused the name '", name, "': ", why);
        return std::nullopt;
    }
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');

    std::string candidates[5];
    int count = 0;
    constexpr std::string_view kLevels = "Levels/JSON/";
    if (StartsWithNoCase(n, kLevels)) {
        candidates[count++] = "levels/" + n.substr(kLevels.size()) + ".json";
    } else {
        if (EndsWithNoCase(n, ".json") || EndsWithNoCase(n, ".txt") || EndsWithNoCase(n, ".wav"))
            candidates[count++] = n;
        candidates[count++] = n + ".json";
        candidates[count++] = n + ".txt";
        candidates[count++] = n + ".wav";
    }

    const fs::path root = Root();
    for (int i = 0; i < count; ++i) {
        bool refused = false;
        std::optional<fs::path> file = Locate(root, candidates[i], name, refused);
        if (refused) return std::nullopt;
        if (file) return file;
    }
    return std::nullopt;
}

namespace {
// The cached bytes of `name` (prefixed by kind), resolving it with `resolve` on a miss.
// `fileOut`, when given, gets the file the name resolved to (also when it is unreadable).
template <class ResolveFn>
const std::string* LoadCached(std::string_view kind, std::string_view name, size_t maxBytes, ResolveFn resolve,
                              std::string* fileOut = nullptr) {
    std::string nameKey = Resources::Root().string();
    nameKey += '\n';
    nameKey += kind;
    nameKey += name;
    {
        std::lock_guard g(g_lock);
        if (auto it = g_byName.find(nameKey); it != g_byName.end()) {
            if (fileOut) *fileOut = it->second.file;
            return it->second.text;
        }
    }
    const std::optional<fs::path> file = resolve();
    if (!file) return nullptr;
    const std::string key = file->string();
    if (fileOut) *fileOut = key;
    std::lock_guard g(g_lock);
    auto it = g_cache.find(key);
    if (it == g_cache.end()) {
        std::string problem;
        std::string text = ReadFile(*file, maxBytes, problem);
        if (!problem.empty()) {
            Log::Error("Resources: ", key, " ", problem);
            return nullptr;
        }
        it = g_cache.emplace(key, std::make_unique<std::string>(std::move(text))).first;
    } else if (it->second->size() > maxBytes) {
        Log::Error("Resources: ", key, " is ", it->second->size(), " bytes, more than the ", maxBytes, " allowed");
        return nullptr;
    }
    g_byName[std::move(nameKey)] = {it->second.get(), key};
    return it->second.get();
}
} // namespace

const std::string* Resources::LoadText(std::string_view name, size_t maxBytes, std::string* file) {
    return LoadCached(
        "text:", name, maxBytes, [&] { return Resolve(name); }, file);
}

std::optional<std::string> Resources::LoadFile(std::string_view relativePath) {
    if (const std::string_view why = Unsafe(relativePath); !why.empty()) {
        Log::Error("Resources: refused the file '", relativePath, "': ", why);
        return std::nullopt;
    }
    std::string relative(relativePath);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    bool refused = false;
    const std::optional<fs::path> file = Locate(Root(), relative, relativePath, refused);
    if (!file) return std::nullopt;
    std::string problem;
    std::string bytes = ReadFile(*file, kMaxTextBytes, problem);
    if (!problem.empty()) {
        Log::Error("Resources: ", file->string(), " ", problem);
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> Resources::IndexedFiles() {
    const fs::path root = Root();
    std::lock_guard g(g_lock);
    return IndexOf(root).files;
}

void Resources::ClearCache() {
    std::lock_guard g(g_lock);
    g_byName.clear();
    g_cache.clear();
    g_indexes.clear();
}

void Resources::WarnSettings(std::string_view name, std::string_view file, std::string_view problem) {
    Log::Warning("Settings '", name, "' (", file, "): ", problem, "; using the built-in values");
}

const std::string* Resources::LoadSettingsText(std::string_view name, std::string& file) {
    // Resolved once, through the same cache as LoadText.
    bool missing = false;
    const std::string* text = LoadCached(
        "text:", name, kMaxTextBytes,
        [&] {
            std::optional<fs::path> path = Resolve(name);
            missing = !path;
            return path;
        },
        &file);
    if (text) return text;
    // A refused name has its error line already; a missing one gets the warning.
    if (!missing) WarnSettings(name, file, "file unreadable");
    else if (Unsafe(name).empty()) WarnSettings(name, (Root() / std::string(name)).string() + ".json", "file missing");
    return nullptr;
}

bool Resources::ParseSettingsJson(std::string_view name, std::string_view file, std::string_view text,
                                  nlohmann::json& out) {
    if (auto e = ParseJson(text, out, kMaxSettingsNesting)) {
        WarnSettings(name, file, e->Describe(text));
        return false;
    }
    if (!out.is_object()) {
        const char* what = out.is_array()     ? "an array"
                           : out.is_string()  ? "a string"
                           : out.is_boolean() ? "a boolean"
                           : out.is_null()    ? "null"
                                              : "a number";
        WarnSettings(name, file, std::string("the top level is ") + what + ", not an object");
        return false;
    }
    return true;
}

} // namespace engine
