#include "kit/ui/Application.h"

#include <cctype>

#include <SDL2/SDL.h>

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
    if (SDL_OpenURL(address.c_str()) != 0) {
        engine::Log::Warning("OpenURL: the browser could not open ", address, ": ", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace Trellan
