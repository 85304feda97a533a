#include "engine/core/PrefabPool.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

PrefabPool::Shelf* PrefabPool::ShelfOf(const std::shared_ptr<const Prefab>& prefab) {
    for (Shelf& s : shelves_) {
        if (s.prefab.expired()) { // its template is gone: so are the copies' uses
            s.resting.clear();
            s.made.clear();
        }
        if (!s.prefab.owner_before(prefab) && !prefab.owner_before(s.prefab)) return &s;
    }
    return nullptr;
}

GameObject* PrefabPool::Take(const std::shared_ptr<const Prefab>& prefab, Transform* parent, di::Container* inject) {
    if (!prefab) return nullptr;
    Shelf* shelf = ShelfOf(prefab);
    if (!shelf) {
        // Reuse the slot of a template that is gone before growing the list.
        auto dead = std::find_if(shelves_.begin(), shelves_.end(), [](const Shelf& s) { return s.prefab.expired(); });
        shelf = dead != shelves_.end() ? &*dead : &shelves_.emplace_back();
        shelf->prefab = prefab;
    }
    while (!shelf->resting.empty()) {
        GameObject* go = shelf->resting.back().Get();
        shelf->resting.pop_back();
        if (!go || go->destroyPending()) continue;
        go->transform().SetParent(parent, false);
        go->SetActive(true);
        return go;
    }
    GameObject* go = rt_.Instantiate(*prefab, parent, inject);
    if (!go) return nullptr;
    std::erase_if(shelf->made, [](const Ref<GameObject>& r) { return !r.Get(); });
    shelf->made.emplace_back(go);
    return go;
}

void PrefabPool::Give(GameObject& copy) {
    for (Shelf& s : shelves_) {
        if (s.prefab.expired()) continue;
        if (std::find(s.made.begin(), s.made.end(), &copy) == s.made.end()) continue;
        if (std::find(s.resting.begin(), s.resting.end(), &copy) != s.resting.end()) return; // given twice
        copy.SetActive(false);
        s.resting.emplace_back(&copy);
        return;
    }
    rt_.Destroy(&copy);
}

size_t PrefabPool::resting() const {
    size_t n = 0;
    for (const Shelf& s : shelves_)
        for (const auto& r : s.resting) n += r.Get() != nullptr;
    return n;
}

} // namespace engine
