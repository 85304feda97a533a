/*
 * Fetches text over HTTP with libcurl, on the caller's thread or on a worker thread started for
 * the request. The address is checked first, then one blocking transfer runs while its callbacks
 * collect the body and poll the cancel flag. The outcome is an HttpResponse with a status and body
 * when the server answered, or an error text otherwise. Requests share only the worker list, whose
 * lock covers adding and taking threads, not the transfers.
 */
#include "halcyra/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace halcyra {
namespace {

// The limit is 1,048,576 bytes; a body of exactly that size still passes.
constexpr size_t kMaxBody = 1 << 20; // an app-settings answer is a few hundred bytes

// libcurl needs this before its other calls, and call_once makes threads that arrive together wait
// for the first.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl treats a return value other than the size offered as a write error, so an oversized body
// ends as an error from Get, not as a shortened body.
size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() + n > kMaxBody) return 0; // aborts the transfer
    body->append(data, n);
    return n;
}

// libcurl calls this regularly even while no data arrives, so a cancel also ends a stalled
// request. A null flag means the request can't be cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

// Empty when the address may be fetched, else why not.
std::string CheckAddress(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string problem;
    // With no flags set, an address without a scheme is refused here instead of being completed by
    // a guess.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "malformed address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? scheme : "";
        const std::string h = host ? host : "";
        if (s == "http") {
            if (!IsLoopback(h)) problem = "plain http is only allowed to this machine";
        } else if (s != "https") {
            problem = "unsupported scheme";
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return problem;
}

} // namespace

std::string HttpStatusName(long status) {
    switch (status) {
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 408: return "RequestTimeout";
    case 410: return "Gone";
    case 429: return "TooManyRequests";
    case 500: return "InternalServerError";
    case 501: return "NotImplemented";
    case 502: return "BadGateway";
    case 503: return "ServiceUnavailable";
    case 504: return "GatewayTimeout";
    default: return std::to_string(status);
    }
}

std::string UrlBuilder::Build(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query) {
    GlobalInit();
    std::string url = base;
    bool first = true;
    for (auto& [key, value] : query) {
        // Only values are escaped, so keys must already fit a query: the pairs a, "1" and b, "c d"
        // append "?a=1&b=c%20d".
        char* escaped = curl_easy_escape(nullptr, value.c_str(), int(value.size()));
        url += first ? "?" : "&";
        url += key + "=" + (escaped ? escaped : "");
        curl_free(escaped);
        first = false;
    }
    return url;
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

HttpClient::~HttpClient() { Wait(); }

HttpResponse HttpClient::Get(const std::string& url, Limits limits, const std::atomic<bool>* cancel) {
    GlobalInit();
    HttpResponse r;
    if (std::string problem = CheckAddress(url); !problem.empty()) {
        r.error = problem;
        return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "could not start a request";
        return r;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to an address CheckAddress has not seen, so a 302 comes back as the
    // status and IsSuccess() is false.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // For libcurl a zero is not an instant timeout: here it selects the library's default connect
    // limit, and in the total below it means no limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        // An HTTP error is still an answer: a 404 sets the status and leaves the error empty.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        r.error = code == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load() ? "The request was cancelled"
                                                                                 : curl_easy_strerror(code);
        // A transfer can fail after part of the body arrived, and callers must not take that part
        // for an answer.
        r.body.clear();
    }
    curl_easy_cleanup(curl);
    return r;
}

// The worker holds its own share of the cancel flag, so the caller may drop its copy. An exception
// from `done` would end the process, and `done` must not call Wait, which would join the worker to
// itself.
void HttpClient::GetAsync(std::string url, Limits limits, std::shared_ptr<std::atomic<bool>> cancel,
                          std::function<void(HttpResponse)> done) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, url = std::move(url), limits, cancel, done = std::move(done)] {
        HttpResponse r = Get(url, limits, cancel.get());
        if (done) done(std::move(r));
    });
}

// Joins outside the lock so that a `done` callback still running can call GetAsync without a
// deadlock. Requests added after the swap are left for the next Wait.
void HttpClient::Wait() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.joinable()) w.join();
}

} // namespace halcyra
