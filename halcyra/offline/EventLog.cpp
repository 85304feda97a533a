#include "halcyra/offline/EventLog.h"

#include <fstream>

namespace halcyra {

EventLog::EventLog(std::filesystem::path file, Limits limits) : file_(std::move(file)), limits_(limits) {
    thread_ = std::thread([this] { Run(); });
}

EventLog::~EventLog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void EventLog::Append(nlohmann::json event) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= limits_.maxQueued) {
            ++dropped_;
            return;
        }
        queue_.push_back(std::move(event));
    }
    wake_.notify_one();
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
    std::deque<nlohmann::json> batch;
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
        if (std::filesystem::file_size(file_, ec) > limits_.maxFileBytes && !ec) {
            std::filesystem::path previous = file_;
            previous += ".1";
            std::filesystem::rename(file_, previous, ec);
        }
        std::ofstream out(file_, std::ios::app);
        for (auto& event : batch) out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        batch.clear();
    }
}

} // namespace halcyra
