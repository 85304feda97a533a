#pragma once
// A bounded log of events, one JSON object a line, written by a thread of its own so
// the main thread only queues. Bounded twice: a full queue drops new lines (counted),
// and a file past its size starts afresh after keeping the previous one as ".1".
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

namespace halcyra {

class EventLog {
public:
    struct Limits {
        size_t maxQueued = 4096;
        size_t maxFileBytes = 1 << 20;
    };
    explicit EventLog(std::filesystem::path file) : EventLog(std::move(file), Limits{}) {}
    EventLog(std::filesystem::path file, Limits limits);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Any thread. The line is formatted and written on the log's thread.
    void Append(nlohmann::json event);
    // Waits until every line queued so far is on disk (tests, quitting).
    void Flush();
    size_t dropped() const;
    const std::filesystem::path& file() const { return file_; }

private:
    void Run();
    std::filesystem::path file_;
    Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<nlohmann::json> queue_;
    size_t dropped_ = 0;
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace halcyra
