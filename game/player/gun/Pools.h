#pragma once
// Projectiles, their trails and the pets' projectiles are made in advance and
// reused. A pooled object is free while its scene object is inactive.
//
// Free projectiles and trails wait on a stack per tag, pushed when they are made and
// when they come back, so handing one out takes the top instead of walking the
// pool. An entry is checked when it reaches the top: one taken meanwhile is dropped
// (it comes back through Release), one re-tagged while free moves to its tag's stack.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Types.h"

namespace engine {
class GameObject;
class TrailRenderer;
} // namespace engine

namespace Game {

class ShooterObject;
class CharmPool;
class BulletTrailPool;

struct ObjectPoolItem {
    std::shared_ptr<const engine::Prefab> objectToPool;
    // The tag the template's root carries.
    std::string objectTag;
    int amountToPool = 0;
    bool shouldExpand = false;
};

// Drops destroyed entries, order kept.
template <class T>
void DropDestroyed(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const engine::Ref<T>& r) { return !r.Get(); });
}

// Filling, growth and the top-up at each level reset, shared by the projectile and
// trail pools; T is the component every pooled object carries.
template <class T>
class FilledPool : public engine::Component {
public:
    std::vector<ObjectPoolItem> itemsToPool; // set on the template

    void Construct(engine::di::SignalBus& signalBus);
    void Awake() override;
    void OnDestroy() override;
    // Top-up to the configured sizes at a level reset.
    virtual void OnLevelCreate();
    const std::vector<engine::Ref<T>>& pooledObjects() const { return _pooledObjects; }
    // An entry that has become free again goes on top of its tag's stack.
    void Release(T* entry);

protected:
    T* Make(const ObjectPoolItem& item, engine::Transform* parent);
    // The free entry on top of `tag`'s stack, or null; it stays there until taken.
    T* TopFree(std::string_view tag);
    void ForgetFree(const T* entry);
    // Which stack an entry waits on; the trail pool keeps a single one.
    virtual std::string_view StackTag(const T& entry) const;
    virtual bool IsFree(const T& entry) const;
    virtual void Adopt(T&) {}
    std::vector<engine::Ref<T>> _pooledObjects;

private:
    struct FreeStack {
        std::string tag;
        std::vector<engine::Ref<T>> entries;
    };
    FreeStack& StackFor(std::string_view tag);
    void Subscribe();
    std::vector<FreeStack> _free;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

class ObjectPooler : public FilledPool<ShooterObject> {
public:
    // Projectiles made here take their trails from this pool.
    void SetTrailPool(BulletTrailPool* trails);
    BulletTrailPool* trailPool() const;
    void OnLevelCreate() override;
    ShooterObject* GetPooledObject(std::string_view tag);
    void RemovePooledObject(engine::GameObject* removedObject);
    // Calls back every projectile still in flight. At a level reset they would
    // otherwise go down with the old level after the top-up has counted them, and
    // the next level would start short.
    void RecallFlying();

protected:
    bool IsFree(const ShooterObject& entry) const override;
    void Adopt(ShooterObject& entry) override;

private:
    engine::Ref<BulletTrailPool> _trailPool;
};

class ShooterObjectPool : public ObjectPooler {};

class BulletTrailPool : public FilledPool<engine::TrailRenderer> {
public:
    std::string_view StackTag(const engine::TrailRenderer&) const override { return {}; }
    void OnDestroy() override;
    engine::TrailRenderer* GetPooledObject();
    // Set while the pool's own object is being destroyed, so nobody hands it trails.
    bool IsDestroying() const { return _isDestroying; }

private:
    bool _isDestroying = false;
};

struct PetProjectilePoolItem {
    Trellan::PetTypes Type = Trellan::PetTypes::None;
    std::shared_ptr<const engine::Prefab> ObjectToPool;
    int AmountToPool = 0;
    bool ShouldExpand = false;
    std::vector<engine::Ref<engine::GameObject>> PooledObjects;
};

class PetProjectilePool;

// Rides on each pet projectile: when its object goes inactive it goes back on top of
// its pool's free stack, so the pool never looks through its entries for one.
class PooledPetProjectile final : public engine::Component {
public:
    void OnDisable() override;

private:
    friend class PetProjectilePool;
    engine::Ref<PetProjectilePool> _pool;
    size_t _item = 0;
    bool _onStack = false;
};

// Pet projectiles by pet type; grows on demand without limit. Each item keeps its
// inactive entries on a stack; the item for a type is looked up once.
class PetProjectilePool : public engine::Component {
public:
    std::vector<PetProjectilePoolItem> _poolItems;

    void Awake() override;
    engine::GameObject* GetPetProjectileItem(Trellan::PetTypes type);
    engine::GameObject* AddItem(Trellan::PetTypes type);

private:
    friend class PooledPetProjectile;
    static constexpr size_t kNoItem = size_t(-1);
    size_t Find(Trellan::PetTypes type);
    engine::GameObject* Make(size_t item, bool free);
    void Push(PooledPetProjectile& entry);
    std::vector<std::vector<engine::Ref<PooledPetProjectile>>> _free; // per item
    std::vector<std::pair<int32_t, size_t>> _itemOf;                  // type asked -> item
    size_t _itemsSeen = 0;
};

struct TrailPoolItem {
    int level = 0;
    std::vector<engine::Ref<engine::TrailRenderer>> pooledTrails;
};

// The gun's pools side by side; whoever needs one is handed it (the shooter, the
// projectiles it makes, the turrets through the scene's bindings).
class Pooler : public engine::Component {
public:
    BulletTrailPool* _bulletTrailPool = nullptr;
    PetProjectilePool* _petProjectilePool = nullptr;
    Game::ShooterObjectPool* _shooterObjectPool = nullptr;
    Game::CharmPool* _charmPool = nullptr;

    BulletTrailPool* BulletTrailPooler() const { return _bulletTrailPool; }
    PetProjectilePool* PetProjectilePooler() const { return _petProjectilePool; }
    Game::ShooterObjectPool* ShooterObjectPool() const { return _shooterObjectPool; }
    Game::CharmPool* CharmPool() const { return _charmPool; }
};

} // namespace Game
