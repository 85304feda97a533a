/*
 * Producers add records to a queue under a mutex, and one background thread swaps the whole queue
 * out and writes it without holding the lock. The writing_ flag covers the batch in flight, so
 * Flush can tell an empty queue from finished work. The destructor sets stop_, but the thread
 * leaves only once the queue is empty, so queued lines are still handed to the file.
 */
#include "halcyra/offline/EventLog.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

namespace halcyra {

std::string EventRecord::ToJson() const {
    nlohmann::json line{{"t", t}, {"sdk", sdk}, {"event", event}};
    nlohmann::json grouped = nlohmann::json::object();
    nlohmann::json& into = group ? grouped : line;
    for (auto& [key, value] : fields) std::visit([&, &k = key](const auto& v) { into[k] = v; }, value);
    if (group) line[group] = std::move(grouped);
    // Invalid UTF-8 is replaced, since the default handler would throw on the writing thread.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

EventLog::EventLog(std::filesystem::path file, Limits limits) : file_(std::move(file)), limits_(limits) {}

EventLog::~EventLog() {
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        started = thread_.joinable();
    }
    wake_.notify_all();
    if (started) thread_.join();
}

bool EventLog::started() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void EventLog::Append(EventRecord event) {
    event.t = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Counts waiting records, not the batch being written: with 4096 waiting, the next is
        // dropped.
        if (queue_.size() >= limits_.maxQueued) {
            ++dropped_;
            return;
        }
        // The writer waits only when it has nothing: a busy one finds this line itself.
        wake = queue_.empty() && !writing_;
        queue_.push_back(std::move(event));
        // The writer starts with the first line, so a run that logs nothing has no thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    if (wake) wake_.notify_one();
}

void EventLog::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

size_t EventLog::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void EventLog::Run() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::deque<EventRecord> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writing_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty() && stop_) return;
            batch.swap(queue_);
            writing_ = true;
        }
        // A missing file sets ec, so the huge error size does not trigger a rename. The check runs
        // once a batch, so a file can pass the limit by one batch.
        if (std::filesystem::file_size(file_, ec) > limits_.maxFileBytes && !ec) {
            std::filesystem::path previous = file_;
            previous += ".1";
            std::filesystem::rename(file_, previous, ec);
        }
        std::ofstream out(file_, std::ios::app);
        for (auto& event : batch) out << event.ToJson() << '\n';
        batch.clear();
    }
}

} // namespace halcyra
