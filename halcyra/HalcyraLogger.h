#pragma once
// The SDK's one logger: a level read from the settings on every call and a fixed
// prefix per line. A line written off the main thread is queued onto it.
#include <string>
#include <string_view>
#include <type_traits>

namespace halcyra {

enum class LogLevel { None = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };
const char* LogLevelName(LogLevel level);

class HalcyraLogger {
public:
    static void Error(std::string_view message);
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void Error(const T& object) {
        Error(std::string_view(ToText(object)));
    }
    static void Warn(std::string_view message);
    static void Info(std::string_view message);
    static void Debug(std::string_view message);
    // Whether a line of this level would be written now: callers that build a line
    // ask first. Off the main thread the answer is yes (the level is read there).
    static bool Enabled(LogLevel level);

private:
    template <class T> static std::string ToText(const T& object) {
        if constexpr (requires { object.ToString(); }) return object.ToString();
        else return std::to_string(object);
    }
};

// The main thread is the one that attached the SDK; until then every thread counts.
void SetMainThread();
bool OnMainThread();

} // namespace halcyra
