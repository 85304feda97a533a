#include "game/player/gun/Pools.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/player/gun/ShooterObject.h"
#include "game/player/gun/SignalLink.h"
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

// ---- projectile pool ----------------------------------------------------------
void ObjectPooler::Construct(engine::di::SignalBus& signalBus) {
    if (_signalBus) Subscribe(false);
    _signalBus = &signalBus;
    Subscribe(true);
}

void ObjectPooler::Subscribe(bool on) {
    auto& b = *_signalBus;
    LinkSignal<OnNextLevelButtonClickedSignal>(b, on, this, &ObjectPooler::OnLevelCreate);
    LinkSignal<OnRetryLevelButtonClickedSignal>(b, on, this, &ObjectPooler::OnLevelCreate);
    LinkSignal<OnCalendarGameReloadedSignal>(b, on, this, &ObjectPooler::OnLevelCreate);
}

ShooterObject* ObjectPooler::Make(const ObjectPoolItem& item, engine::Transform* parent) {
    if (!item.objectToPool) return nullptr;
    engine::GameObject* go = MakeInactive(*item.objectToPool, parent);
    ShooterObject* s = go ? go->GetComponent<ShooterObject>() : nullptr;
    if (s) _pooledObjects.emplace_back(s);
    return s;
}

void ObjectPooler::Awake() {
    _pooledObjects.clear();
    for (const ObjectPoolItem& item : itemsToPool)
        for (int i = 0; i < item.amountToPool; ++i) Make(item, &transform());
}

void ObjectPooler::OnDestroy() {
    if (_signalBus) Subscribe(false);
}

ShooterObject* ObjectPooler::GetPooledObject(std::string_view tag) {
    for (const auto& ref : _pooledObjects) {
        ShooterObject* s = ref.Get();
        // Cheap tests first: most entries are in flight during heavy fire.
        if (s && !s->IsShotted() && s->gameObject().CompareTag(tag) && !s->gameObject().activeInHierarchy()) return s;
    }
    DropDestroyed(_pooledObjects);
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

void ObjectPooler::OnLevelCreate() {
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool) {
        const int shortfall = item.amountToPool - int(_pooledObjects.size());
        for (int i = 0; i < shortfall; ++i) Make(item, &transform());
    }
}

// ---- trail pool ---------------------------------------------------------------
void BulletTrailPool::Construct(engine::di::SignalBus& signalBus) {
    if (_signalBus) Subscribe(false);
    _signalBus = &signalBus;
    Subscribe(true);
}

void BulletTrailPool::Subscribe(bool on) {
    auto& b = *_signalBus;
    LinkSignal<OnNextLevelButtonClickedSignal>(b, on, this, &BulletTrailPool::OnLevelCreate);
    LinkSignal<OnRetryLevelButtonClickedSignal>(b, on, this, &BulletTrailPool::OnLevelCreate);
    LinkSignal<OnCalendarGameReloadedSignal>(b, on, this, &BulletTrailPool::OnLevelCreate);
}

engine::TrailRenderer* BulletTrailPool::Make(const ObjectPoolItem& item) {
    if (!item.objectToPool) return nullptr;
    engine::GameObject* go = MakeInactive(*item.objectToPool, &transform());
    engine::TrailRenderer* t = go ? go->GetComponent<engine::TrailRenderer>() : nullptr;
    if (t) _pooledObjects.emplace_back(t);
    return t;
}

void BulletTrailPool::Awake() {
    _pooledObjects.clear();
    for (const ObjectPoolItem& item : itemsToPool)
        for (int i = 0; i < item.amountToPool; ++i) Make(item);
}

void BulletTrailPool::OnDestroy() {
    _isDestroying = true;
    if (_signalBus) Subscribe(false);
}

engine::TrailRenderer* BulletTrailPool::GetPooledObject() {
    if (_isDestroying) return nullptr;
    for (const auto& ref : _pooledObjects)
        if (engine::TrailRenderer* t = ref.Get(); t && !t->gameObject().activeInHierarchy()) return t;
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && item.objectTag == gameObject().tag()) return Make(item);
    return nullptr;
}

void BulletTrailPool::OnLevelCreate() {
    DropDestroyed(_pooledObjects);
    for (const ObjectPoolItem& item : itemsToPool) {
        const int shortfall = item.amountToPool - int(_pooledObjects.size());
        for (int i = 0; i < shortfall; ++i) Make(item);
    }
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
