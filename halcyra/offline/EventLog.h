#pragma once
// A bounded log of events, one JSON object a line, written by a thread of its own so
// the main thread only queues a small record: the JSON is built and written on the
// log's thread, which starts with the first line. Bounded twice: a full queue drops new lines (counted), and a file
// past its size starts afresh after keeping the previous one as ".1".
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace halcyra {

// One line: {"t": ms since the epoch, "sdk": ..., "event": ..., then the fields, at
// the top level or, when `group` names one, in an object of that name}.
struct EventRecord {
    using Value = std::variant<std::string, int64_t, double, bool>;
    const char* sdk = "";        // a literal
    std::string event;
    const char* group = nullptr; // a literal, or null for top-level fields
    std::vector<std::pair<std::string, Value>> fields;
    int64_t t = 0;               // stamped by Append

    EventRecord() = default;
    EventRecord(const char* sdkName, std::string eventName, const char* groupName = nullptr)
        : sdk(sdkName), event(std::move(eventName)), group(groupName) {}
    EventRecord& Add(std::string key, Value value) {
        fields.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    EventRecord& Add(std::string key, const char* text) { return Add(std::move(key), Value(std::string(text))); }
    std::string ToJson() const;
};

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

    // Any thread: stamps the time and queues the record.
    void Append(EventRecord event);
    // Waits until every line queued so far is on disk (tests, quitting).
    void Flush();
    size_t dropped() const;
    // Whether the writing thread has started (it starts with the first line).
    bool started() const;
    const std::filesystem::path& file() const { return file_; }

private:
    void Run();
    std::filesystem::path file_;
    Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<EventRecord> queue_;
    size_t dropped_ = 0;
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace halcyra
