/*
 * Holds one logger for the whole process and hands it to the logging facade; the logger that
 * writes to the engine log first wraps each message in colour tags.
 */
#include "kit/common/Quillet.h"

namespace Trellan {
namespace {
std::shared_ptr<ILogger>& CurrentLogger() {
    // Built on the first call, so logging during another file's static initialisation still finds
    // a logger.
    static std::shared_ptr<ILogger> logger = std::make_shared<NullLogger>();
    return logger;
}
} // namespace

ILogger& Quillet::Logger() { return *CurrentLogger(); }

void Quillet::SetLogger(std::shared_ptr<ILogger> logger) {
    // Null becomes a new NullLogger, which keeps the dereference in Logger() valid.
    CurrentLogger() = logger ? std::move(logger) : std::make_shared<NullLogger>();
}

std::string DebugLogger::Line(std::string_view colour, std::string_view message, std::string_view area) {
    std::string line;
    // Fixed tags, name and colours take 93 characters when an area is given, so 96 avoids
    // regrowth.
    line.reserve(96 + message.size() + area.size());
    line.append("<b><color=").append(TurquoiseBlue).append(">[").append(Name).append("]</color> ");
    if (!area.empty()) line.append("<color=").append(Orange).append(">[").append(area).append("]</color>");
    line.append("</b> : <color=").append(colour).append("> ").append(message).append(" </color>");
    return line;
}

// The engine log has no link to a scene object, so the sender is not written.
void DebugLogger::Log(std::string_view message, std::string_view area, const engine::Object*) {
    engine::Log::Info(Line(Green, message, area));
}
void DebugLogger::LogWarning(std::string_view message, std::string_view area, const engine::Object*) {
    engine::Log::Warning(Line(Yellow, message, area));
}
void DebugLogger::LogError(std::string_view message, std::string_view area, const engine::Object*) {
    engine::Log::Error(Line(Red, message, area));
}

} // namespace Trellan
