/*
 * Fills pools of projectiles, trails and pet projectiles up front, hands out free entries from
 * stacks and takes them back when their flight ends. FilledPool keeps two records: _pooledObjects
 * lists what the pool made, while _free holds the candidates for the next request. Handing out
 * only peeks at a stack, so an entry counts as taken once the caller activates or shoots it.
 * Returned projectiles and trails arrive through Release, pet projectiles through their own
 * OnDisable. Level signals drop dead entries and top the first two pools up again.
 */
#include "game/player/gun/Pools.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/player/gun/ShooterObject.h"
#include "kit/shell/Signals.h"

namespace Game {

using namespace Trellan;

namespace {
// Passes on null when nothing could be instantiated, so callers need one check only.
engine::GameObject* MakeInactive(engine::Runtime& runtime, const engine::Prefab& prefab, engine::Transform* parent) {
    engine::GameObject* go = runtime.Instantiate(prefab, parent);
    if (go) go->SetActive(false);
    return go;
}
} // namespace

// ---- filled pools -------------------------------------------------------------
template <class T> void FilledPool<T>::Construct(engine::di::SignalBus& signalBus) {
    // Clearing first keeps a repeated Construct from leaving the earlier subscriptions in place
    // beside the new ones.
    _subs.Clear();
    _signalBus = &signalBus;
    Subscribe();
}

template <class T> void FilledPool<T>::Subscribe() {
    _subs.Bind(*_signalBus);
    // OnLevelCreate is virtual, so the call through this pointer reaches the projectile pool's
    // override, which recalls flying projectiles first.
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &FilledPool<T>::OnLevelCreate);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &FilledPool<T>::OnLevelCreate);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &FilledPool<T>::OnLevelCreate);
}

template <class T> T* FilledPool<T>::Make(const ObjectPoolItem& item, engine::Transform* parent) {
    if (!item.objectToPool) return nullptr;
    engine::GameObject* go = MakeInactive(this->runtime(), *item.objectToPool, parent);
    T* t = go ? go->GetComponent<T>() : nullptr;
    if (!t) return nullptr;
    _pooledObjects.emplace_back(t);
    // Adopt runs before Release, so an entry already knows its pools by the time it can be handed
    // out. The new entry also sits on its free stack when Make returns it for growth, and is
    // discarded from there once found in use.
    Adopt(*t);
    Release(t);
    return t;
}

template <class T> std::string_view FilledPool<T>::StackTag(const T& entry) const { return entry.gameObject().tag(); }

template <class T> bool FilledPool<T>::IsFree(const T& entry) const { return !entry.gameObject().activeInHierarchy(); }

// Finds or creates the stack for a tag. Creating one can reallocate _free, so a FreeStack pointer
// or reference held across a call with another tag may dangle.
template <class T> typename FilledPool<T>::FreeStack& FilledPool<T>::StackFor(std::string_view tag) {
    // A pool hands out one or two tags: a short list beats a map.
    for (FreeStack& s : _free)
        if (s.tag == tag) return s;
    FreeStack& s = _free.emplace_back();
    s.tag.assign(tag);
    s.entries.reserve(_pooledObjects.capacity());
    return s;
}

template <class T> void FilledPool<T>::Release(T* entry) {
    if (!entry) return;
    auto& stack = StackFor(StackTag(*entry)).entries;
    // A taken entry stays on its stack until a later request pops it, so one that returns before
    // then is still on top and needs no second push. The Get check matters because a dead entry
    // may have had the same address as this new one. Duplicates further down are harmless: each is
    // tested again on reaching the top.
    if (!stack.empty() && stack.back().Raw() == entry && stack.back().Get()) return;
    stack.emplace_back(entry);
}

// Discards stale tops until a live, free entry with the right tag appears, then returns it without
// popping. If the stack runs dry, the other stacks are searched once for entries now carrying this
// tag; anything moved sends the loop round again, otherwise the answer is null.
template <class T> T* FilledPool<T>::TopFree(std::string_view tag) {
    FreeStack* own = &StackFor(tag);
    for (;;) {
        while (!own->entries.empty()) {
            T* t = own->entries.back().Get();
            if (t && IsFree(*t) && StackTag(*t) == tag) return t;
            own->entries.pop_back();
            if (t && IsFree(*t)) Release(t); // re-tagged while free: file it under its tag
            own = &StackFor(tag);             // filing may have moved the stacks
        }
        // Dry: entries re-tagged to `tag` while they waited under another tag.
        bool moved = false;
        for (FreeStack& other : _free) {
            if (other.tag == tag) continue;
            std::erase_if(other.entries, [&](const engine::Ref<T>& r) {
                T* t = r.Get();
                // Dead entries are erased along the way, while busy ones stay put for their own
                // stack to sort out.
                if (!t || !IsFree(*t)) return !t;
                if (StackTag(*t) != tag) return false;
                own->entries.push_back(r);
                moved = true;
                return true;
            });
        }
        if (!moved) return nullptr;
    }
}

// Compares raw addresses, and erases throughout each stack because an entry may be filed more than
// once.
template <class T> void FilledPool<T>::ForgetFree(const T* entry) {
    for (FreeStack& s : _free)
        std::erase_if(s.entries, [entry](const engine::Ref<T>& r) { return r.Raw() == entry; });
}

template <class T> void FilledPool<T>::Awake() {
    _pooledObjects.clear();
    _free.clear();
    for (const ObjectPoolItem& item : itemsToPool)
        for (int i = 0; i < item.amountToPool; ++i) Make(item, &transform());
}

template <class T> void FilledPool<T>::OnDestroy() { _subs.Clear(); }

template <class T> void FilledPool<T>::OnLevelCreate() {
    // Destroyed entries must go before the count below, or they would hide a shortfall. With one
    // item of 10 and 7 survivors, 3 are made; a surplus gives a negative number and makes none.
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool) {
        // Entries of every tag count toward each item's size.
        const int shortfall = item.amountToPool - int(_pooledObjects.size());
        for (int i = 0; i < shortfall; ++i) Make(item, &transform());
    }
}

// The template bodies live in this source file, so a pool of another component type needs its own
// line here to link.
template class FilledPool<ShooterObject>;
template class FilledPool<engine::TrailRenderer>;

// ---- projectile pool ----------------------------------------------------------
void ObjectPooler::OnLevelCreate() {
    RecallFlying();
    FilledPool::OnLevelCreate();
}

void ObjectPooler::RecallFlying() {
    // Destroy pushes onto the free stacks and leaves _pooledObjects alone, so this loop may call
    // it while iterating.
    for (const auto& ref : _pooledObjects)
        if (ShooterObject* s = ref.Get(); s && s->IsShotted() && !s->gameObject().destroyPending()) s->Destroy();
}

// Asking twice without activating or shooting the first result returns the same projectile. Null
// means that nothing is free and no item with this tag may expand.
ShooterObject* ObjectPooler::GetPooledObject(std::string_view tag) {
    if (ShooterObject* s = TopFree(tag)) return s;
    DropDestroyed(_pooledObjects);
    // Grown entries start as root objects, until their first return.
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && item.objectTag == tag) return Make(item, nullptr);
    return nullptr;
}

// Both tests are needed: a projectile flying under a switched-off parent is inactive in the
// hierarchy, yet still shot.
bool ObjectPooler::IsFree(const ShooterObject& s) const {
    return !s.IsShotted() && !s.gameObject().activeInHierarchy();
}

void ObjectPooler::Adopt(ShooterObject& s) { s.SetPools(this, _trailPool.Get()); }

void ObjectPooler::SetTrailPool(BulletTrailPool* trails) {
    _trailPool.Reset(trails);
    // Entries made before the trail pool was set hold the old reference, so they are adopted
    // again.
    for (const auto& ref : _pooledObjects)
        if (ShooterObject* s = ref.Get()) Adopt(*s);
}

BulletTrailPool* ObjectPooler::trailPool() const { return _trailPool.Get(); }

void ObjectPooler::RemovePooledObject(engine::GameObject* removedObject) {
    // Only the list entry goes; the object and the pool stay with their owners.
    if (!removedObject) return;
    std::erase_if(_pooledObjects, [removedObject](const engine::Ref<ShooterObject>& r) {
        ShooterObject* s = r.Get();
        return s && &s->gameObject() == removedObject;
    });
    if (auto* s = removedObject->GetComponent<ShooterObject>()) {
        // Off the list alone, the projectile could still be handed out from a stack. Clearing its
        // home then stops Destroy from filing it here again.
        ForgetFree(s);
        s->SetPools(nullptr, _trailPool.Get());
    }
}

// ---- trail pool ---------------------------------------------------------------
void BulletTrailPool::OnDestroy() {
    // Set before anything else, so projectiles destroyed during the teardown see it and keep their
    // trails out of this pool.
    _isDestroying = true;
    FilledPool::OnDestroy();
}

engine::TrailRenderer* BulletTrailPool::GetPooledObject() {
    if (_isDestroying) return nullptr;
    if (engine::TrailRenderer* t = TopFree({})) return t;
    DropDestroyed(_pooledObjects);
    // Growth compares the item's tag with that of the pool's own object, not with a trail's.
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && item.objectTag == gameObject().tag()) return Make(item, &transform());
    return nullptr;
}

// ---- pet projectile pool ------------------------------------------------------
void PooledPetProjectile::OnDisable() {
    // An entry handed out but not yet popped is still on the stack, so pushing it again would
    // duplicate it.
    if (PetProjectilePool* pool = _pool.Get(); pool && !_onStack) pool->Push(*this);
}

void PetProjectilePool::Awake() {
    // _free runs parallel to _poolItems: the same index means the same item.
    _free.assign(_poolItems.size(), {});
    _itemOf.clear();
    _itemsSeen = _poolItems.size();
    for (size_t i = 0; i < _poolItems.size(); ++i) {
        PetProjectilePoolItem& item = _poolItems[i];
        item.PooledObjects.clear();
        if (!item.ObjectToPool) continue;
        // A negative amount cast to size_t would ask for an enormous reservation.
        _free[i].reserve(size_t(std::max(0, item.AmountToPool)));
        for (int n = 0; n < item.AmountToPool; ++n) Make(i, /*free=*/true);
    }
}

size_t PetProjectilePool::Find(PetTypes type) {
    // Items are set before the pool wakes; a list changed since starts the answers afresh.
    if (_itemsSeen != _poolItems.size()) {
        _itemOf.clear();
        _free.resize(_poolItems.size());
        _itemsSeen = _poolItems.size();
    }
    const auto want = int32_t(type);
    for (const auto& [asked, item] : _itemOf)
        if (asked == want) return item;
    size_t found = kNoItem;
    // The first item whose Type holds every wanted bit wins. With Type 6, a want of 4 matches and
    // a want of 1 does not; a want of 0 matches the first item. Misses are remembered too, as
    // kNoItem.
    for (size_t i = 0; i < _poolItems.size() && found == kNoItem; ++i)
        if ((want & ~int32_t(_poolItems[i].Type)) == 0) found = i;
    _itemOf.emplace_back(want, found);
    return found;
}

engine::GameObject* PetProjectilePool::Make(size_t index, bool free) {
    PetProjectilePoolItem& item = _poolItems[index];
    if (!item.ObjectToPool) return nullptr;
    engine::GameObject* go = free ? MakeInactive(runtime(), *item.ObjectToPool, &transform())
                                  : runtime().Instantiate(*item.ObjectToPool, &transform());
    if (!go) return nullptr;
    item.PooledObjects.emplace_back(go);
    auto* entry = go->AddComponent<PooledPetProjectile>();
    entry->_pool = this;
    entry->_item = index;
    // The object was switched off before it got this component, so no OnDisable will file it. An
    // entry made active is filed the first time it goes inactive.
    if (free) Push(*entry);
    return go;
}

void PetProjectilePool::Push(PooledPetProjectile& entry) {
    // The item list may have shrunk since this entry was made, leaving no stack for its index.
    if (entry._item >= _free.size()) return;
    entry._onStack = true;
    _free[entry._item].emplace_back(&entry);
}

engine::GameObject* PetProjectilePool::GetPetProjectileItem(PetTypes type) {
    const size_t index = Find(type);
    if (index == kNoItem) return nullptr;
    // The top is handed out while it stays inactive; one found active has been taken.
    auto& free = _free[index];
    while (!free.empty()) {
        PooledPetProjectile* entry = free.back().Get();
        if (entry && !entry->gameObject().activeInHierarchy()) return &entry->gameObject();
        free.pop_back();
        // Clearing the flag lets the entry's next OnDisable push it back.
        if (entry) entry->_onStack = false;
    }
    return AddItem(type);
}

engine::GameObject* PetProjectilePool::AddItem(PetTypes type) {
    const size_t index = Find(type);
    return index == kNoItem ? nullptr : Make(index, /*free=*/false);
}

} // namespace Game
