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
engine::GameObject* MakeInactive(const engine::Prefab& prefab, engine::Transform* parent) {
    engine::GameObject* go = engine::Runtime::Current().Instantiate(prefab, parent);
    if (go) go->SetActive(false);
    return go;
}
} // namespace

// ---- filled pools -------------------------------------------------------------
template <class T> void FilledPool<T>::Construct(engine::di::SignalBus& signalBus) {
    _subs.Clear();
    _signalBus = &signalBus;
    Subscribe();
}

template <class T> void FilledPool<T>::Subscribe() {
    _subs.Bind(*_signalBus);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &FilledPool<T>::OnLevelCreate);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &FilledPool<T>::OnLevelCreate);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &FilledPool<T>::OnLevelCreate);
}

template <class T> T* FilledPool<T>::Make(const ObjectPoolItem& item, engine::Transform* parent) {
    if (!item.objectToPool) return nullptr;
    engine::GameObject* go = MakeInactive(*item.objectToPool, parent);
    T* t = go ? go->GetComponent<T>() : nullptr;
    if (t) _pooledObjects.emplace_back(t);
    return t;
}

template <class T> void FilledPool<T>::Awake() {
    _pooledObjects.clear();
    for (const ObjectPoolItem& item : itemsToPool)
        for (int i = 0; i < item.amountToPool; ++i) Make(item, &transform());
}

template <class T> void FilledPool<T>::OnDestroy() { _subs.Clear(); }

template <class T> void FilledPool<T>::OnLevelCreate() {
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool) {
        // Entries of every tag count toward each item's size.
        const int shortfall = item.amountToPool - int(_pooledObjects.size());
        for (int i = 0; i < shortfall; ++i) Make(item, &transform());
    }
}

template class FilledPool<ShooterObject>;
template class FilledPool<engine::TrailRenderer>;

// ---- projectile pool ----------------------------------------------------------
void ObjectPooler::OnLevelCreate() {
    RecallFlying();
    FilledPool::OnLevelCreate();
}

void ObjectPooler::RecallFlying() {
    for (const auto& ref : _pooledObjects)
        if (ShooterObject* s = ref.Get(); s && s->IsShotted() && !s->gameObject().destroyPending()) s->Destroy();
}

ShooterObject* ObjectPooler::GetPooledObject(std::string_view tag) {
    for (const auto& ref : _pooledObjects) {
        ShooterObject* s = ref.Get();
        // Cheap tests first: most entries are in flight during heavy fire.
        if (s && !s->IsShotted() && s->gameObject().CompareTag(tag) && !s->gameObject().activeInHierarchy()) return s;
    }
    DropDestroyed(_pooledObjects);
    // Grown entries start as root objects, until their first return.
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && item.objectTag == tag) return Make(item, nullptr);
    return nullptr;
}

void ObjectPooler::RemovePooledObject(engine::GameObject* removedObject) {
    // Only the list entry goes; the object and the pool stay with their owners.
    if (!removedObject) return;
    std::erase_if(_pooledObjects, [removedObject](const engine::Ref<ShooterObject>& r) {
        ShooterObject* s = r.Get();
        return s && &s->gameObject() == removedObject;
    });
}

// ---- trail pool ---------------------------------------------------------------
void BulletTrailPool::OnDestroy() {
    _isDestroying = true;
    FilledPool::OnDestroy();
}

engine::TrailRenderer* BulletTrailPool::GetPooledObject() {
    if (_isDestroying) return nullptr;
    for (const auto& ref : _pooledObjects)
        if (engine::TrailRenderer* t = ref.Get(); t && !t->gameObject().activeInHierarchy()) return t;
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && item.objectTag == gameObject().tag()) return Make(item, &transform());
    return nullptr;
}

// ---- pet projectile pool ------------------------------------------------------
void PetProjectilePool::Awake() {
    for (PetProjectilePoolItem& item : _poolItems) {
        item.PooledObjects.clear();
        if (!item.ObjectToPool) continue;
        for (int i = 0; i < item.AmountToPool; ++i)
            if (engine::GameObject* go = MakeInactive(*item.ObjectToPool, &transform())) item.PooledObjects.emplace_back(go);
    }
}

PetProjectilePoolItem* PetProjectilePool::Find(PetTypes type) {
    const auto want = int32_t(type);
    for (PetProjectilePoolItem& item : _poolItems)
        if ((want & ~int32_t(item.Type)) == 0) return &item;
    return nullptr;
}

engine::GameObject* PetProjectilePool::GetPetProjectileItem(PetTypes type) {
    PetProjectilePoolItem* item = Find(type);
    if (!item) return nullptr;
    for (const auto& ref : item->PooledObjects)
        if (engine::GameObject* go = ref.Get(); go && !go->activeInHierarchy()) return go;
    return AddItem(type);
}

engine::GameObject* PetProjectilePool::AddItem(PetTypes type) {
    PetProjectilePoolItem* item = Find(type);
    if (!item || !item->ObjectToPool) return nullptr;
    engine::GameObject* go = engine::Runtime::Current().Instantiate(*item->ObjectToPool, &transform());
    if (go) item->PooledObjects.emplace_back(go);
    return go;
}

} // namespace Game
