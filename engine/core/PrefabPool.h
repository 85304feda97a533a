#pragma once
// Short-lived copies of a template (debris, pop-ups) kept for reuse instead of being
// destroyed and built again: Take hands out a resting copy, reactivated under the
// given parent, or builds one; Give deactivates a copy and keeps it. Copies stay in
// the scene where they were made and die with it; a dead copy is skipped. Keyed by
// the template, which the pool only watches, so a template freed and another made at
// its address never gets the old copies.
//
// Each copy is marked in a list indexed by its object's slot (slot, stamp and shelf),
// so giving one back is a lookup, never a walk over the copies out.
#include <cstdint>
#include <memory>
#include <utility>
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
    // template keeps at least the sum of the counts of its live reservations resting.
    // An owner reserves its worst case once, when nothing of its own is out (a
    // level's breakable: every piece it can drop); its share ends when it dies.
    void Reserve(const std::shared_ptr<const Prefab>& prefab, size_t count, const Object& owner, Transform* parent,
                 di::Container* inject = nullptr);
    size_t resting() const;

private:
    struct Shelf {
        std::weak_ptr<const Prefab> prefab;
        std::vector<Ref<GameObject>> resting;
        uint32_t use = 0;   // moves on when the shelf is emptied, so its old copies' marks go stale
        bool holds = false; // a template's shelf, not yet emptied
        std::vector<std::pair<LifeRef, size_t>> reserved;
    };
    // Whose a copy is, by the copy's object slot; stale once the stamp or the shelf's use differ.
    struct Mark {
        uint32_t stamp = 0;
        uint32_t shelf = 0;
        uint32_t use = 0;
        bool resting = false;
    };
    Shelf* ShelfOf(const std::shared_ptr<const Prefab>& prefab);
    Shelf& ShelfFor(const std::shared_ptr<const Prefab>& prefab);
    // Builds a copy for the shelf at `index` and marks it as the shelf's.
    GameObject* Make(uint32_t index, Transform* parent, di::Container* inject);
    Mark* MarkOf(const GameObject& copy);
    static void Empty(Shelf& s);

    Runtime& rt_;
    std::vector<Shelf> shelves_;
    std::vector<Mark> marks_;
};

} // namespace engine
