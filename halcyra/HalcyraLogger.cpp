/*
 * Filters each line by the settings' level and hands it to the engine log, all on the main thread.
 * The public methods feed Write, which requeues itself through the dispatcher when called
 * elsewhere. SetMainThread stores the id that this decision rests on.
 */
#include "halcyra/HalcyraLogger.h"

#include <atomic>
#include <thread>

#include "engine/core/Log.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/MainThreadDispatcher.h"

namespace halcyra {
namespace {
// Atomic because worker threads read it; a default id means no thread has been set yet.
std::atomic<std::thread::id> g_mainThread{};

LogLevel CurrentLevel() {
    HalcyraSettings* s = HalcyraSettings::Instance();
    return s ? s->logLevel : LogLevel::Warning;
}

void Write(LogLevel lineLevel, engine::LogLevel engineLevel, const char* prefix, std::string_view message) {
    // The text is copied because the view may be gone when the queued call runs. The prefix stays
    // a bare pointer, so it must be a string literal.
    if (!OnMainThread()) {
        // The settings and the engine log belong to the main thread.
        MainThreadDispatcher::Enqueue([lineLevel, engineLevel, prefix, text = std::string(message)] {
            Write(lineLevel, engineLevel, prefix, text);
        });
        return;
    }
    // At Warning (2) an Error line (1) passes and an Info line (3) is dropped.
    if (int(CurrentLevel()) < int(lineLevel)) return;
    engine::Log::Write(engineLevel, std::string(prefix).append(message));
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::None: return "None";
    case LogLevel::Error: return "Error";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Info: return "Info";
    case LogLevel::Debug: return "Debug";
    }
    return "None";
}

void HalcyraLogger::Error(std::string_view m) { Write(LogLevel::Error, engine::LogLevel::Error, "[HALCYRA][ERROR] ", m); }
void HalcyraLogger::Warn(std::string_view m) { Write(LogLevel::Warning, engine::LogLevel::Warning, "[HALCYRA][WARN] ", m); }
void HalcyraLogger::Info(std::string_view m) { Write(LogLevel::Info, engine::LogLevel::Info, "[HALCYRA][INFO] ", m); }
void HalcyraLogger::Debug(std::string_view m) { Write(LogLevel::Debug, engine::LogLevel::Info, "[HALCYRA][INFO] ", m); }

bool HalcyraLogger::Enabled(LogLevel level) { return !OnMainThread() || int(CurrentLevel()) >= int(level); }

void SetMainThread() { g_mainThread.store(std::this_thread::get_id()); }
bool OnMainThread() {
    std::thread::id main = g_mainThread.load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

} // namespace halcyra
