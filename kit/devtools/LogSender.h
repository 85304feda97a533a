#pragma once
// Gathers the engine's log lines while it is initialised and posts them, when asked,
// as one report to the game-logs webhook. Lines may come from any thread: the list is
// locked, and bounded (the oldest lines go first once it is full).
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Trellan {

class Slack;

enum class LogType { Error, Assert, Warning, Log, Exception };

class LogSender : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr size_t kMaxLines = 500;
    static constexpr size_t kRuleWidth = 94;

    struct ReportInfo {
        std::string productName = "Gear Runner";
        std::string version = "1.0";
        std::string deviceModel = "desktop";
    };

    LogSender(Slack& slack, ReportInfo info);
    ~LogSender() override;

    void Initialize() override;
    void Dispose() override;

    void HandleLog(std::string_view logString, std::string_view stackTrace, LogType type);
    static std::string RemoveHtmlTags(std::string_view input);
    // The report of every gathered line; false (nothing sent) when there is none.
    bool SendLogsToSlack();
    std::string BuildReport() const;

    std::vector<std::string> logMessages() const;

private:
    Slack& _slack;
    ReportInfo _info;
    mutable std::mutex _mutex;
    std::vector<std::string> _logMessages;
    int _listener = 0;
};

} // namespace Trellan
