/*
 * The constructor opens a listening socket and starts a thread on Serve(); the test calls the
 * address from Url() and then looks at Requests(). Serve() takes a connection, reads until the
 * head and the announced body are in, stores them and replies before it accepts the next. The two
 * threads share the request list under the mutex; status, socket and port are set before the
 * thread starts.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers every request with a set status
// and keeps what it received (request line, headers, body). One connection at a time,
// on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testutil {

class LoopbackHttpServer {
public:
    struct Request {
        std::string head; // request line and headers
        std::string body;
    };

    explicit LoopbackHttpServer(int status = 200) : status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side do not clash;
        // getsockname below reads back which.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        // The shutdown makes a blocked accept fail, so Serve() returns and the join can end.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string data;
            char buf[4096];
            size_t need = std::string::npos;
            while (need == std::string::npos || data.size() < need) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                data.append(buf, size_t(n));
                const size_t end = data.find("\r\n\r\n");
                if (need == std::string::npos && end != std::string::npos) {
                    size_t length = 0;
                    const size_t at = Lower(data.substr(0, end)).find("content-length:");
                    // The 15 skips the header's name and colon. Lower() keeps the length, so the
                    // offset fits the original data too.
                    if (at != std::string::npos) length = std::stoul(data.substr(at + 15));
                    // A 60-byte head and a 5-byte body need 60 + 4 + 5 = 69 bytes. Without the
                    // header the length stays 0.
                    need = end + 4 + length;
                }
            }
            const size_t end = data.find("\r\n\r\n");
            // Stored before the reply goes out, so a caller that has its answer finds the request
            // in the list. A connection that ends before the blank line is answered but not
            // stored.
            if (end != std::string::npos) {
                std::lock_guard lock(mutex_);
                requests_.push_back({data.substr(0, end), data.substr(end + 4)});
            }
            const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    static std::string Lower(std::string s) {
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        return s;
    }

    int status_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace testutil
