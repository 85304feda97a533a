#pragma once
// The kit's log facade. It forwards to the logger in use, which is silent unless a
// DebugLogger is installed.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {
class Object;
}

namespace Trellan {

class ILogger {
public:
    virtual ~ILogger() = default;
    // sender is the scene object the line concerns; may be null.
    virtual void Log(std::string_view message, std::string_view area, const engine::Object* sender) = 0;
    virtual void LogWarning(std::string_view message, std::string_view area, const engine::Object* sender) = 0;
    virtual void LogError(std::string_view message, std::string_view area, const engine::Object* sender) = 0;
};

class NullLogger final : public ILogger {
public:
    void Log(std::string_view, std::string_view, const engine::Object*) override {}
    void LogWarning(std::string_view, std::string_view, const engine::Object*) override {}
    void LogError(std::string_view, std::string_view, const engine::Object*) override {}
};

// Writes tagged, coloured lines to the engine log.
class DebugLogger final : public ILogger {
public:
    static constexpr std::string_view Name = "Pelmora";
    static constexpr std::string_view TurquoiseBlue = "#17c0eb";
    static constexpr std::string_view Green = "#00ff00";
    static constexpr std::string_view Yellow = "#fff200";
    static constexpr std::string_view Red = "#ff4d4d";
    static constexpr std::string_view Orange = "#ffA500";

    void Log(std::string_view message, std::string_view area, const engine::Object* sender) override;
    void LogWarning(std::string_view message, std::string_view area, const engine::Object* sender) override;
    void LogError(std::string_view message, std::string_view area, const engine::Object* sender) override;

    static std::string Line(std::string_view colour, std::string_view message, std::string_view area);
};

class Quillet {
public:
    // Any printable value; strings pass as they are.
    template <class M>
    static void Log(const M& message, std::string_view area = {}, const engine::Object* sender = nullptr) {
        if constexpr (std::is_convertible_v<const M&, std::string_view>)
            Logger().Log(std::string_view(message), area, sender);
        else
            Logger().Log(engine::Log::Cat(message), area, sender);
    }
    static void LogWarning(std::string_view message, std::string_view area = {},
                           const engine::Object* sender = nullptr) {
        Logger().LogWarning(message, area, sender);
    }
    static void LogError(std::string_view message, std::string_view area = {},
                         const engine::Object* sender = nullptr) {
        Logger().LogError(message, area, sender);
    }

    static ILogger& Logger();
    // Null puts the silent logger back.
    static void SetLogger(std::shared_ptr<ILogger> logger);
};

} // namespace Trellan
