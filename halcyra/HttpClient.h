#pragma once
// The SDK's one HTTP client (libcurl): GET with connect and total time limits on a
// worker thread of its own. https to any host; plain http only to this machine
// (the tests' loopback server); no redirects.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace halcyra {

struct HttpResponse {
    long status = 0;    // 0 when no answer came
    std::string body;
    std::string error;  // transport failure, empty when an answer came
    bool IsSuccess() const { return error.empty() && status >= 200 && status < 300; }
};

// The status code's name as the settings service's logs write it ("NotFound").
std::string HttpStatusName(long status);

class UrlBuilder {
public:
    // base + "?" k "=" v + "&" ...; the values are percent-encoded.
    static std::string Build(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query);
};

class HttpClient {
public:
    static HttpClient& Shared();
    ~HttpClient();

    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 10000;
    };
    // Runs on the calling thread.
    HttpResponse Get(const std::string& url, Limits limits, const std::atomic<bool>* cancel = nullptr);
    // Runs on a worker thread and calls `done` there.
    void GetAsync(std::string url, Limits limits, std::shared_ptr<std::atomic<bool>> cancel,
                  std::function<void(HttpResponse)> done);
    // Waits for every request in flight (tests, shutdown).
    void Wait();

private:
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

} // namespace halcyra
