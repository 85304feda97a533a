#include "kit/ui/Application.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

#include "engine/core/Log.h"

namespace Trellan {
namespace {
int g_targetFrameRate = -1;
Application::Opener g_opener;
bool g_quit = false;

// A refused address goes into the log without its control characters.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (s.size() > 200) out += "...";
    return out;
}

// On the desktop SDL hands the address to xdg-open in a process of its own and
// answers success whether or not that ran: without it no browser starts at all.
bool CanStartBrowser() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        const std::string file = std::string(dir.empty() ? "." : dir) + "/xdg-open";
        if (access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
#else
    return true;
#endif
}
} // namespace

int Application::targetFrameRate() { return g_targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_targetFrameRate = fps; }
void Application::SetUrlOpener(Opener opener) { g_opener = std::move(opener); }
void Application::Quit() {
    if (!g_quit) engine::Log::Info("the application quits");
    g_quit = true;
}
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }

bool Application::IsSafeUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2048) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // A host must follow, and nothing the browser or a shell could read as more.
    if (url[scheme.size()] == '/' || url[scheme.size()] == '.') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeUrl(url)) {
        engine::Log::Warning("OpenURL: refused '", Printable(url), "': only https addresses are opened");
        return false;
    }
    std::string address(url);
    if (g_opener) {
        g_opener(address);
        return true;
    }
    if (!CanStartBrowser()) {
        engine::Log::Warning("OpenURL: no browser can be started here (xdg-open is not installed); the page is ",
                             address);
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        engine::Log::Warning("OpenURL: the browser could not open ", address, ": ", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace Trellan
