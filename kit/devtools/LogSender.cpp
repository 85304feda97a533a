/*
 * Keeps the latest log lines in a bounded buffer and posts them to Slack as one report. Initialize
 * hooks into the engine log, HandleLog cleans and stores each message, and SendLogsToSlack wraps
 * the stored lines in a header with game and device details. A mutex guards the buffer between
 * logging and reading.
 */
#include "kit/devtools/LogSender.h"

#include <regex>

#include "kit/devtools/Slack.h"

namespace Trellan {

LogSender::LogSender(Slack& slack, ReportInfo info) : _slack(slack), _info(std::move(info)) {}

LogSender::~LogSender() { Dispose(); }

void LogSender::Initialize() {
    // A second listener would store each message twice.
    if (_listener) return;
    _listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
        HandleLog(text, {}, level == engine::LogLevel::Error ? LogType::Error
                            : level == engine::LogLevel::Warning ? LogType::Warning
                                                                 : LogType::Log);
    });
}

void LogSender::Dispose() {
    // The listener captures `this`, so it must be gone before the object is; the destructor relies
    // on this call, and repeating it does no harm.
    if (_listener) engine::Log::RemoveListener(_listener);
    _listener = 0;
}

std::string LogSender::RemoveHtmlTags(std::string_view input) {
    // The lazy match ends at the nearest '>': "<b>Hi</b> x" becomes "Hi x", where a greedy one
    // would also swallow "Hi".
    static const std::regex tags("<.*?>");
    return std::regex_replace(std::string(input), tags, "");
}

void LogSender::HandleLog(std::string_view logString, std::string_view stackTrace, LogType type) {
    std::string line;
    const std::string text = RemoveHtmlTags(logString);
    if (type == LogType::Error || type == LogType::Exception) {
        line = ":iconerror: " + text + " StackTrace: \n";
        line += stackTrace;
    } else {
        line = ":iconinfo: " + text;
    }
    std::lock_guard lock(_mutex);
    // Drops the oldest line, so the buffer never exceeds kMaxLines.
    if (_logMessages.size() >= kMaxLines) _logMessages.erase(_logMessages.begin());
    _logMessages.push_back(std::move(line));
}

std::vector<std::string> LogSender::logMessages() const {
    std::lock_guard lock(_mutex);
    return _logMessages;
}

std::string LogSender::BuildReport() const {
    const std::string rule(kRuleWidth, '=');
    std::string report;
    auto line = [&](std::string_view s) {
        report += s;
        report += '\n';
    };
    line(rule);
    line(":video_game:  [GAME NAME] : " + _info.productName);
    line(":1234:  [GAME VERSION] : " + _info.version);
    line(":iphone:  [DEVICE] : " + _info.deviceModel);
    line(":male-technologist:  [LOGS]");
    line(rule);
    {
        std::lock_guard lock(_mutex);
        for (const std::string& m : _logMessages) line(m);
    }
    line(rule);
    return report;
}

bool LogSender::SendLogsToSlack() {
    {
        // The lock ends with this block because BuildReport takes the same mutex.
        std::lock_guard lock(_mutex);
        if (_logMessages.empty()) return false;
    }
    // Sending does not empty the buffer, so a later report repeats lines still held.
    _slack.SendMessageToGameLogs(BuildReport());
    return true;
}

} // namespace Trellan
