/*
 * Sends log messages to stderr and to registered listeners. The level given to SetLevel limits
 * only stderr; listeners get every message and filter for themselves, as LogCapture does with its
 * minimum.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
LogLevel g_level = LogLevel::Info;
// Built on first use, so a listener can register during the static initialisation of another
// source file.
std::map<int, Log::Listener>& Listeners() {
    static std::map<int, Log::Listener> listeners;
    return listeners;
}
int g_nextId = 1;
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
    }
}
} // namespace

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }

void Log::Write(LogLevel level, std::string_view message) {
    if (level >= g_level && level != LogLevel::None)
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(message.size()), message.data());
    if (Listeners().empty()) return;
    // Copy so a listener may remove itself.
    auto copy = Listeners();
    // Listeners run in id order, which is the order they were added; one added meanwhile waits for
    // the next message.
    for (auto& [id, l] : copy) l(level, message);
}

int Log::AddListener(Listener listener) {
    int id = g_nextId++;
    Listeners().emplace(id, std::move(listener));
    return id;
}
void Log::RemoveListener(int id) { Listeners().erase(id); }

LogCapture::LogCapture(LogLevel min) {
    // The lambda holds this, so the object must stay at its address until the destructor removes
    // the listener.
    id_ = Log::AddListener([this, min](LogLevel l, std::string_view t) {
        if (l >= min) lines_.push_back({l, std::string(t)});
    });
}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }
bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}

} // namespace engine
