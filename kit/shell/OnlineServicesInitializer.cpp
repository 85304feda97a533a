/*
 * Starts the online services and passes success or failure to the registered handlers. An
 * exception from the start call is logged and reported as a failure, and a reply that comes after
 * destruction is dropped. Handlers hear only replies that come after they were added.
 */
#include "kit/shell/OnlineServicesInitializer.h"

#include "engine/core/Async.h"
#include "engine/core/Log.h"

namespace Trellan {

void LocalOnlineServices::Initialize(const std::string& environment, std::function<void(bool, std::string)> done) {
    environment_ = environment;
    // The answer comes on the next frame and not within the call; the lambda copies the name, so
    // it needs nothing of this object.
    engine::Async::NextFrame(nullptr, [environment, done = std::move(done)] {
        if (environment.empty()) done(false, "no environment name");
        else done(true, {});
    });
}

OnlineServicesInitializer::OnlineServicesInitializer() : services_(std::make_unique<LocalOnlineServices>()) {}

OnlineServicesInitializer::~OnlineServicesInitializer() { life_->alive = false; }

void OnlineServicesInitializer::Initialize() {
    std::weak_ptr<engine::LifeToken> life = life_;
    try {
        services_->Initialize(environment, [this, life](bool ok, std::string error) {
            auto alive = life.lock();
            if (!alive || !alive->alive) return;
            if (!ok) engine::Log::Warning("OnlineServicesInitializer: the online services did not start: ", error);
            Raise(ok);
        });
    } catch (const std::exception& e) {
        engine::Log::Warning("OnlineServicesInitializer: the online services did not start: ", e.what());
        Raise(false);
    }
}

void OnlineServicesInitializer::Raise(bool ok) {
    isInitialized_ = ok;
    // Handlers run from a copy, so they may add or remove handlers; one removed during the pass is
    // still called in it.
    auto copy = handlers_;
    for (auto& [id, h] : copy) h(ok);
}

int OnlineServicesInitializer::AddOnInitialized(std::function<void(bool)> handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void OnlineServicesInitializer::RemoveOnInitialized(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

} // namespace Trellan
