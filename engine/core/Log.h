#pragma once
// Engine log: levelled lines to standard error, plus listeners (the log reporter,
// tests) that see every line.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // Lines below the level are not printed but still reach listeners.
    static void Write(LogLevel level, std::string_view message);
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    template <class... A> static void Debug(const A&... a) { Write(LogLevel::Debug, Cat(a...)); }
    template <class... A> static void Info(const A&... a) { Write(LogLevel::Info, Cat(a...)); }
    template <class... A> static void Warning(const A&... a) { Write(LogLevel::Warning, Cat(a...)); }
    template <class... A> static void Error(const A&... a) { Write(LogLevel::Error, Cat(a...)); }

    template <class... A> static std::string Cat(const A&... a) {
        if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<A, std::string_view> && ...)) {
            return std::string(std::string_view(a...));
        } else {
            std::ostringstream s;
            (s << ... << a);
            return s.str();
        }
    }
};

// Collects log lines for the lifetime of the object; tests use it to check messages.
class LogCapture {
public:
    explicit LogCapture(LogLevel min = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line { LogLevel level; std::string text; };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }
private:
    int id_;
    std::vector<Line> lines_;
};

} // namespace engine
