/*
 * Recycles prefab copies on shelves, one for each template in use. Make builds a copy and writes a
 * mark at its object slot; Give and Take flip the mark's resting flag as the copy goes onto the
 * shelf or comes off it. A mark counts only while its stamp fits the object and its use number
 * fits the shelf, so copies of a vanished template are no longer recognised.
 */
#include "engine/core/PrefabPool.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

void PrefabPool::Empty(Shelf& s) {
    s.resting.clear();
    s.prefab.reset();
    s.holds = false;
    s.reserved.clear();
    ++s.use;
}

PrefabPool::Shelf* PrefabPool::ShelfOf(const std::shared_ptr<const Prefab>& prefab) {
    for (Shelf& s : shelves_) {
        if (s.holds && s.prefab.expired()) Empty(s); // its template is gone: so are the copies' uses
        // Neither ordering before the other means both share one control block, which tells
        // templates apart even at a reused address.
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

PrefabPool::Shelf& PrefabPool::ShelfFor(const std::shared_ptr<const Prefab>& prefab) {
    if (Shelf* shelf = ShelfOf(prefab)) return *shelf;
    // Reuse the slot of a template that is gone before growing the list.
    Shelf* shelf = nullptr;
    for (Shelf& s : shelves_)
        if (!s.holds) {
            shelf = &s;
            break;
        }
    if (!shelf) shelf = &shelves_.emplace_back();
    shelf->prefab = prefab;
    shelf->holds = true;
    return *shelf;
}

GameObject* PrefabPool::Make(uint32_t index, Transform* parent, di::Container* inject) {
    // The lock keeps the template alive while its builder runs, even if its last outside owner
    // lets go.
    const std::shared_ptr<const Prefab> prefab = shelves_[index].prefab.lock();
    const uint32_t use = shelves_[index].use;
    GameObject* go = prefab ? rt_.Instantiate(*prefab, parent, inject) : nullptr;
    if (!go) return nullptr;
    const ObjectHandle h = go->Handle();
    if (h.slot >= marks_.size()) marks_.resize(size_t(h.slot) + 1);
    marks_[h.slot] = Mark{h.stamp, index, use, false};
    return go;
}

void PrefabPool::Reserve(const std::shared_ptr<const Prefab>& prefab, size_t count, const Object& owner,
                         Transform* parent, di::Container* inject) {
    if (!prefab || count == 0) return;
    Shelf& shelf = ShelfFor(prefab);
    // Shares of dead owners go before the sum: live counts of 4 and 6 want 10 copies, so with 7
    // usable ones resting the loop below builds 3.
    std::erase_if(shelf.reserved, [](const auto& r) { return !r.first.Alive(); });
    shelf.reserved.emplace_back(LifeRef(&owner), count);
    size_t wanted = 0;
    for (const auto& r : shelf.reserved) wanted += r.second;
    std::erase_if(shelf.resting, [](const Ref<GameObject>& r) {
        const GameObject* go = r.Get();
        return !go || go->destroyPending();
    });
    shelf.resting.reserve(wanted);
    // Building may reach the pool again, so the shelf is kept by index.
    const auto index = uint32_t(&shelf - shelves_.data());
    while (shelves_[index].resting.size() < wanted) {
        GameObject* go = Make(index, parent, inject);
        if (!go) return;
        go->SetActive(false);
        marks_[go->Handle().slot].resting = true;
        shelves_[index].resting.emplace_back(go);
    }
}

GameObject* PrefabPool::Take(const std::shared_ptr<const Prefab>& prefab, Transform* parent, di::Container* inject) {
    if (!prefab) return nullptr;
    Shelf* shelf = &ShelfFor(prefab);
    while (!shelf->resting.empty()) {
        GameObject* go = shelf->resting.back().Get();
        shelf->resting.pop_back();
        // A copy that died with its scene, or is about to be destroyed, is dropped and the next
        // one tried.
        if (!go || go->destroyPending()) continue;
        if (Mark* m = MarkOf(*go)) m->resting = false;
        go->transform().SetParent(parent, false);
        go->SetActive(true);
        return go;
    }
    return Make(uint32_t(shelf - shelves_.data()), parent, inject);
}

void PrefabPool::Give(GameObject& copy) {
    Mark* m = MarkOf(copy);
    // Without a valid mark the copy is not the pool's, or its template is gone, so it cannot be
    // shelved.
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
