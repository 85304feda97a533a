#include "engine/core/PrefabPool.h"

#include "engine/core/Transform.h"

namespace engine {

void PrefabPool::Empty(Shelf& s) {
    s.resting.clear();
    s.prefab.reset();
    s.holds = false;
    ++s.use;
}

PrefabPool::Shelf* PrefabPool::ShelfOf(const std::shared_ptr<const Prefab>& prefab) {
    for (Shelf& s : shelves_) {
        if (s.holds && s.prefab.expired()) Empty(s); // its template is gone: so are the copies' uses
        if (s.holds && !s.prefab.owner_before(prefab) && !prefab.owner_before(s.prefab)) return &s;
    }
    return nullptr;
}

PrefabPool::Mark* PrefabPool::MarkOf(const GameObject& copy) {
    const ObjectHandle h = copy.Handle();
    if (h.slot >= marks_.size()) return nullptr;
    Mark& m = marks_[h.slot];
    if (m.stamp != h.stamp || m.shelf >= shelves_.size()) return nullptr;
    const Shelf& s = shelves_[m.shelf];
    return s.use == m.use && s.holds && !s.prefab.expired() ? &m : nullptr;
}

GameObject* PrefabPool::Take(const std::shared_ptr<const Prefab>& prefab, Transform* parent, di::Container* inject) {
    if (!prefab) return nullptr;
    Shelf* shelf = ShelfOf(prefab);
    if (!shelf) {
        // Reuse the slot of a template that is gone before growing the list.
        for (Shelf& s : shelves_)
            if (!s.holds) {
                shelf = &s;
                break;
            }
        if (!shelf) shelf = &shelves_.emplace_back();
        shelf->prefab = prefab;
        shelf->holds = true;
    }
    while (!shelf->resting.empty()) {
        GameObject* go = shelf->resting.back().Get();
        shelf->resting.pop_back();
        if (!go || go->destroyPending()) continue;
        if (Mark* m = MarkOf(*go)) m->resting = false;
        go->transform().SetParent(parent, false);
        go->SetActive(true);
        return go;
    }
    // Building may reach the pool again, so the shelf is kept by index.
    const auto index = uint32_t(shelf - shelves_.data());
    const uint32_t use = shelf->use;
    GameObject* go = rt_.Instantiate(*prefab, parent, inject);
    if (!go) return nullptr;
    const ObjectHandle h = go->Handle();
    if (h.slot >= marks_.size()) marks_.resize(size_t(h.slot) + 1);
    marks_[h.slot] = Mark{h.stamp, index, use, false};
    return go;
}

void PrefabPool::Give(GameObject& copy) {
    Mark* m = MarkOf(copy);
    if (!m) {
        rt_.Destroy(&copy);
        return;
    }
    if (m->resting) return; // given twice
    copy.SetActive(false);
    m->resting = true;
    shelves_[m->shelf].resting.emplace_back(&copy);
}

size_t PrefabPool::resting() const {
    size_t n = 0;
    for (const Shelf& s : shelves_)
        for (const auto& r : s.resting) n += r.Get() != nullptr;
    return n;
}

} // namespace engine
