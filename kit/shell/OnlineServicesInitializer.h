#pragma once
// Starts the online services core with an environment name when the project
// starts, without waiting; reports the outcome once through OnInitialized.
// Nothing in the game waits for it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/di/Container.h"

namespace Trellan {

// The online services core. Start answers later, on the main loop, exactly once.
class IOnlineServices {
public:
    virtual ~IOnlineServices() = default;
    virtual void Initialize(const std::string& environment, std::function<void(bool ok, std::string error)> done) = 0;
};

// The build's own core: nothing to reach, so a named environment starts on the
// next frame and an unnamed one fails.
class LocalOnlineServices final : public IOnlineServices {
public:
    void Initialize(const std::string& environment, std::function<void(bool, std::string)> done) override;
    const std::string& environment() const { return environment_; }

private:
    std::string environment_;
};

class OnlineServicesInitializer : public engine::di::IInitializable {
public:
    OnlineServicesInitializer();
    ~OnlineServicesInitializer() override;

    std::string environment = "production";

    void Initialize() override;
    bool IsInitialized() const { return isInitialized_; }

    int AddOnInitialized(std::function<void(bool)> handler);
    void RemoveOnInitialized(int id);

    // Tests put another core in before Initialize.
    void SetServices(std::unique_ptr<IOnlineServices> services) { services_ = std::move(services); }

private:
    void Raise(bool ok);

    std::unique_ptr<IOnlineServices> services_;
    bool isInitialized_ = false;
    std::vector<std::pair<int, std::function<void(bool)>>> handlers_;
    int nextId_ = 1;
    std::shared_ptr<engine::LifeToken> life_ = std::make_shared<engine::LifeToken>();
};

} // namespace Trellan
