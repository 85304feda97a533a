#pragma once
// Posts a text to one of the team chat's two incoming webhooks (game logs, game
// debug) as {"text": message} with the content type "application/json", off the main
// thread. The addresses are settings: the environment variables below, or set by the
// app; both are empty by default, and an empty address sends nothing. Only https
// addresses are posted to (plain http only to this machine's loopback, for tests).
// An address is a secret: it is never logged, not even in a failure.
//
// Each post runs on the sender's worker thread (started by the first post); its outcome is queued and reported on
// the main thread by Poll() (the runtime hook calls it each frame): a failed post is
// logged and dropped, never retried.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Trellan {

struct SlackSettings {
    static constexpr const char* kGameLogsEnv = "GR_SLACK_GAME_LOGS_WEBHOOK";
    static constexpr const char* kGameDebugEnv = "GR_SLACK_GAME_DEBUG_WEBHOOK";
    std::string gameLogsWebhook;
    std::string gameDebugWebhook;
    // Read from the environment (empty when unset).
    static SlackSettings FromEnvironment();
};

class Slack {
public:
    // What one post came to, reported on the main thread.
    struct Outcome {
        bool sent = false;
        long status = 0;   // the HTTP status, 0 when no answer came
        std::string error; // without the address
    };
    using OutcomeListener = std::function<void(const Outcome&)>;

    explicit Slack(SlackSettings settings = SlackSettings::FromEnvironment());
    ~Slack(); // waits for the post in flight, drops the queued ones
    Slack(const Slack&) = delete;
    Slack& operator=(const Slack&) = delete;

    void SendMessageToGameLogs(std::string_view message) { SendMessage(_settings.gameLogsWebhook, message); }
    void SendMessageToGameDebug(std::string_view message) { SendMessage(_settings.gameDebugWebhook, message); }
    // Fire and forget: false when nothing was queued (empty or refused address).
    bool SendMessage(const std::string& uri, std::string_view message);

    // Reports the finished posts; main thread.
    void Poll();
    // Blocks until every queued post has finished (tests, shutdown), then polls.
    void Flush();
    void SetOutcomeListener(OutcomeListener listener) { _listener = std::move(listener); }

    // https to any host, or http to 127.0.0.1, [::1] or localhost.
    static bool IsAllowedAddress(std::string_view uri);
    // The post's body: {"text": message}, the message escaped as a JSON string.
    static std::string Body(std::string_view message);
    // Seconds a post may take before it counts as failed.
    static constexpr long kTimeoutSeconds = 10;

private:
    struct Job {
        std::string uri, body;
    };
    void Run();
    static Outcome Post(const Job& job);

    SlackSettings _settings;
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _jobs;
    std::vector<Outcome> _done;
    bool _busy = false, _stop = false;
    OutcomeListener _listener;
    std::thread _worker;
};

} // namespace Trellan
