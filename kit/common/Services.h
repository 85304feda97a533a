#pragma once
// A registry from a service type to its instance, owned by whoever makes one.
// Composition goes through the installers; the game keeps no registry of its own.
#include <memory>
#include <typeindex>
#include <type_traits>
#include <unordered_map>

namespace Trellan {

class IService {
public:
    virtual ~IService() = default;
    virtual void InitializeService() = 0;
};

class Services {
public:
    // The service registered under M, or null.
    template <class M>
    std::shared_ptr<M> Get() const {
        auto it = services_.find(std::type_index(typeid(M)));
        if (it == services_.end()) return nullptr;
        return std::static_pointer_cast<M>(it->second);
    }
    // A second registration under the same type replaces the first.
    template <class M>
        requires std::is_base_of_v<IService, M>
    void Register(std::shared_ptr<M> service) {
        services_[std::type_index(typeid(M))] = std::move(service);
    }
    template <class M>
    void Unregister() {
        services_.erase(std::type_index(typeid(M)));
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<IService>> services_;
};

} // namespace Trellan
