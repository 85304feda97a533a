/*
 * Turns text into JSON posts and sends them with libcurl on one background thread. SendMessage
 * checks the address, builds the body and queues a job; Run takes the jobs in order, calls Post
 * and stores each result in _done; Poll then hands the results to the listener on its caller's
 * thread. _mutex guards _jobs, _done, _busy and _stop, while _worker and _listener are used
 * without it, so SendMessage, Poll and Flush belong on one thread.
 */
#include "kit/devtools/Slack.h"

#include <cstdlib>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Trellan {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Only s is folded to lower case, and only A to Z, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// curl takes any return other than the full byte count as a write error and would fail the
// transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
} // namespace

SlackSettings SlackSettings::FromEnvironment() { return {Env(kGameLogsEnv), Env(kGameDebugEnv)}; }

bool Slack::IsAllowedAddress(std::string_view uri) {
    for (char c : uri)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    if (StartsWithNoCase(uri, "https://")) return uri.size() > 8 && uri[8] != '/';
    if (!StartsWithNoCase(uri, "http://")) return false;
    std::string_view rest = uri.substr(7);
    for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"}) {
        if (rest.size() < host.size() || !StartsWithNoCase(rest, host)) continue;
        // The host must end here, or a longer name would pass: localhost:8080 is accepted,
        // localhosts is not.
        const std::string_view after = rest.substr(host.size());
        if (after.empty() || after[0] == ':' || after[0] == '/') return true;
    }
    return false;
}

std::string Slack::Body(std::string_view message) {
    // Invalid UTF-8 is replaced rather than refused: a log line may hold anything.
    return nlohmann::json{{"text", std::string(message)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Slack::Slack(SlackSettings settings) : _settings(std::move(settings)) {}

Slack::~Slack() {
    {
        // The lock is released before the join because Run takes the mutex again after its post;
        // holding it here would deadlock.
        std::lock_guard lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

bool Slack::SendMessage(const std::string& uri, std::string_view message) {
    if (uri.empty()) return false; // not configured: nothing is sent
    if (!IsAllowedAddress(uri)) {
        engine::Log::Warning("chat webhook: the configured address is refused (https only); nothing sent");
        return false;
    }
    // The worker starts with the first post: an app that sends nothing runs no thread.
    if (!_worker.joinable()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _worker = std::thread([this] { Run(); });
    }
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({uri, Body(message)});
    }
    _wake.notify_one();
    return true;
}

void Slack::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_stop) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // Set before unlocking, so Flush does not mistake an empty queue for a finished one while
        // this job is still being posted.
        _busy = true;
        // Posting without the lock keeps SendMessage and Poll from waiting on the network.
        lock.unlock();
        Outcome outcome = Post(job);
        lock.lock();
        _busy = false;
        _done.push_back(std::move(outcome));
        _idle.notify_all();
    }
}

Slack::Outcome Slack::Post(const Job& job) {
    Outcome out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "the HTTP client could not start";
        return out;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, job.uri.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed, so a 3xx answer ends as a failure in the status check below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer without copying the text, so the job must outlive the perform call.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(job.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard); // the answer is not read
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    if (code != CURLE_OK) out.error = curl_easy_strerror(code); // the generic text: no address in it
    else if (out.status < 200 || out.status >= 300) out.error = "the webhook answered " + std::to_string(out.status);
    else out.sent = true;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

void Slack::Poll() {
    std::vector<Outcome> done;
    {
        std::lock_guard lock(_mutex);
        // Taking the list out first lets the listener run unlocked, so it may call SendMessage
        // without deadlocking.
        done.swap(_done);
    }
    for (const Outcome& o : done) {
        if (!o.sent) engine::Log::Warning("chat webhook: the post failed (", o.error, "); dropped");
        if (_listener) _listener(o);
    }
}

void Slack::Flush() {
    if (_worker.joinable()) {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
    }
    Poll();
}

} // namespace Trellan
