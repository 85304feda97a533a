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

PrefabPool::Shelf& PrefabPool::ShelfFor(const std::shared_ptr<const Prefab>& prefab) {
    if (Shelf* shelf = ShelfOf(prefab)) return *shelf;
    // Reuse the slot of a template that is gone before growing the list.
    auto dead = std::find_if(shelves_.begin(), shelves_.end(), [](const Shelf& s) { return s.prefab.expired(); });
    Shelf& shelf = dead != shelves_.end() ? *dead : shelves_.emplace_back();
    shelf.reserved.clear();
    shelf.prefab = prefab;
    return shelf;
}

void PrefabPool::Reserve(const std::shared_ptr<const Prefab>& prefab, size_t count, const Object& owner,
                         Transform* parent, di::Container* inject) {
    if (!prefab || count == 0) return;
    Shelf& shelf = ShelfFor(prefab);
    std::erase_if(shelf.reserved, [](const auto& r) { return !r.first.Alive(); });
    shelf.reserved.emplace_back(LifeRef(&owner), count);
    size_t wanted = 0;
    for (const auto& r : shelf.reserved) wanted += r.second;
    std::erase_if(shelf.made, [](const Ref<GameObject>& r) { return !r.Get(); });
    shelf.made.reserve(wanted);
    shelf.resting.reserve(wanted);
    while (shelf.made.size() < wanted) {
        GameObject* go = rt_.Instantiate(*prefab, parent, inject);
        if (!go) return;
        shelf.made.emplace_back(go);
        go->SetActive(false);
        shelf.resting.emplace_back(go);
    }
}

GameObject* PrefabPool::Take(const std::shared_ptr<const Prefab>& prefab, Transform* parent, di::Container* inject) {
    if (!prefab) return nullptr;
    Shelf* shelf = &ShelfFor(prefab);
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
