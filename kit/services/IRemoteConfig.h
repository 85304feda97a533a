/*
 * Declares typed lookups of configuration values by key, each taking the default to fall back on,
 * and a null implementation that returns that default unchanged. Callers can therefore run without
 * a configuration source and need no null check of the service.
 */
#pragma once
#include <cstdint>
#include <string>

#include "kit/common/Services.h"

namespace Trellan {

// The type is chosen by the method called, not by the key, and no method reports whether a key was
// found.
class IRemoteConfig : public IService {
public:
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) = 0;
    virtual int64_t GetLong(const std::string& key, int64_t defaultValue) = 0;
    virtual bool GetBoolean(const std::string& key, bool defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
};

// Answers every key with the caller's default; nothing in the game reads remote config.
class NullRemoteConfig final : public IRemoteConfig {
public:
    void InitializeService() override {}
    int GetInt(const std::string&, int d) override { return d; }
    float GetFloat(const std::string&, float d) override { return d; }
    double GetDouble(const std::string&, double d) override { return d; }
    int64_t GetLong(const std::string&, int64_t d) override { return d; }
    bool GetBoolean(const std::string&, bool d) override { return d; }
    // Returns a copy, so the result stays valid after a temporary default is gone.
    std::string GetString(const std::string&, const std::string& d) override { return d; }
};

} // namespace Trellan
