#pragma once
// Short-lived copies of a template (debris, pop-ups) kept for reuse instead of being
// destroyed and built again: Take hands out a resting copy, reactivated under the
// given parent, or builds one; Give deactivates a copy and keeps it. Copies stay in
// the scene where they were made and die with it; a dead copy is skipped. Keyed by
// the template, which the pool only watches, so a template freed and another made at
// its address never gets the old copies.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"

namespace engine {

class PrefabPool final : public RuntimeService {
public:
    explicit PrefabPool(Runtime& rt) : rt_(rt) {}

    GameObject* Take(const std::shared_ptr<const Prefab>& prefab, Transform* parent, di::Container* inject = nullptr);
    // The copy must have come from Take (anything else is destroyed instead).
    void Give(GameObject& copy);
    // Makes resting copies ahead, under `parent`, so Take builds none in play: the
    // template keeps at least the sum of the counts of its live reservations as live
    // copies. An owner reserves its worst case once (a level's breakable: every piece
    // it can drop); its share ends when it dies.
    void Reserve(const std::shared_ptr<const Prefab>& prefab, size_t count, const Object& owner, Transform* parent,
                 di::Container* inject = nullptr);
    size_t resting() const;

private:
    struct Shelf {
        std::weak_ptr<const Prefab> prefab;
        std::vector<Ref<GameObject>> resting;
        std::vector<Ref<GameObject>> made; // every live copy, to tell whose a given one is
        std::vector<std::pair<LifeRef, size_t>> reserved;
    };
    Shelf* ShelfOf(const std::shared_ptr<const Prefab>& prefab);
    Shelf& ShelfFor(const std::shared_ptr<const Prefab>& prefab);

    Runtime& rt_;
    std::vector<Shelf> shelves_;
};

} // namespace engine
