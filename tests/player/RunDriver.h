#pragma once
// Drives a whole run headless, for tests and benchmarks: taps start through the
// start panel, then holds one finger down and steers by moving it, each frame
// towards the x a policy asks for. Reports what happened: distance, shots (each
// projectile sent off), hits by the tag of what the projectiles touched, and the
// player's state changes.
//
// The driver finds the player and the projectile pool once and re-attaches its
// recorders only when the pool changed, so a benchmark driven by it measures the game
// rather than the driver; stepSeconds is the time spent inside the frames themselves.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSwipe.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/obstacles/Obstacle.h"

namespace playertest {

struct RunReport {
    int frames = 0;
    float distance = 0;
    int shots = 0;
    std::map<std::string, int> hitsByTag;
    std::vector<Game::PlayerStates> states; // every change seen, in order
    float minX = 0, maxX = 0;
    double stepSeconds = 0; // wall time inside the steered frames
    int Hits(const std::string& tag) const {
        auto it = hitsByTag.find(tag);
        return it == hitsByTag.end() ? 0 : it->second;
    }
};

// The x the player should head for, given the frame and the player's x.
using SteerPolicy = std::function<float(int frame, float x)>;

// Waypoints (frame, x): heads for the x of the last waypoint reached.
inline SteerPolicy Scripted(std::vector<std::pair<int, float>> waypoints) {
    return [w = std::move(waypoints)](int frame, float x) {
        float target = x;
        for (const auto& [f, wx] : w)
            if (frame >= f) target = wx;
        return target;
    };
}

// Weaves from side to side across the road.
inline SteerPolicy Weave(float amplitude, int periodFrames) {
    return [=](int frame, float) {
        const int half = periodFrames / 2;
        return (frame / half) % 2 ? -amplitude : amplitude;
    };
}

// Heads for the x of the nearest T still ahead of the player (those standing when
// the policy first runs), else holds its x.
template <class T>
SteerPolicy ChaseNearest(engine::Runtime& rt) {
    struct Seen {
        bool looked = false;
        std::vector<engine::Ref<T>> targets;
        engine::Ref<Game::PlayerBase> player;
    };
    auto seen = std::make_shared<Seen>();
    return [&rt, seen](int, float x) {
        if (!seen->looked && rt.activeScene()) {
            seen->looked = true;
            std::vector<T*> found;
            rt.activeScene()->FindObjectsOfType(found);
            for (T* o : found) seen->targets.emplace_back(o);
            auto* pm = rt.activeScene()->FindObjectOfType<Game::PlayerManager>(true);
            seen->player.Reset(pm ? pm->Player() : nullptr);
        }
        Game::PlayerBase* p = seen->player.Get();
        if (!p) return x;
        const float z = p->transform().position().z;
        float best = 1e9f, target = x;
        for (const auto& ref : seen->targets)
            if (T* o = ref.Get()) {
                const engine::Vector3 at = o->transform().position();
                if (at.z > z - 0.5f && at.z - z < best) {
                    best = at.z - z;
                    target = at.x;
                }
            }
        return target;
    };
}

// A run that meets every obstacle it can reach.
inline SteerPolicy ChaseObstacles(engine::Runtime& rt) { return ChaseNearest<Game::Obstacle>(rt); }

// Counts each time its projectile is sent off and what it touches. Lives on the
// pooled projectile objects.
class ProjectileRecorder : public engine::Component {
public:
    RunReport* report = nullptr;
    void OnEnable() override {
        if (report) ++report->shots;
    }
    void OnTriggerEnter(engine::Collider& other) override {
        if (!report) return;
        const std::string& tag = other.gameObject().tag();
        using T = Game::GlobalVariables;
        if (tag.empty() || tag == T::TagShooterObject || tag == T::TagPlayer || tag == T::TagRoad) return;
        ++report->hitsByTag[tag];
    }
};

class RunDriver {
public:
    static constexpr float kDt = 1.f / 60;

    explicit RunDriver(engine::Runtime& rt) : rt_(rt), finger_(rt, 0, kDt) {}

    // Looked up in the scene only while the one found before is gone.
    Game::PlayerBase* Player() {
        if (Game::PlayerBase* p = player_.Get()) return p;
        auto* pm = rt_.activeScene() ? rt_.activeScene()->FindObjectOfType<Game::PlayerManager>(true) : nullptr;
        player_.Reset(pm ? pm->Player() : nullptr);
        return player_.Get();
    }

    // Starts recording and taps start; false when the game scene has no player.
    bool Start(engine::Vector2 startTap = {270, 480}) {
        Game::PlayerBase* p = Player();
        if (!p) return false;
        report_ = RunReport{};
        // Room made ahead, so the driver's own bookkeeping allocates nothing in play.
        report_.states.reserve(256);
        using T = Game::GlobalVariables;
        for (std::string_view tag : {T::TagMiniGameEnter, T::TagMiniGameExit, T::TagMiniGameGateFillObject,
                                     T::TagMiniGamePreparation, T::TagFinishLine, T::TagLevelEndObject,
                                     T::TagLevelEndReward, T::TagLevelEndMoney, T::TagMultipliedProjectile, T::TagGate,
                                     T::TagCollectable, T::TagCollectableStatic, T::TagCollectableRulo,
                                     T::TagCollectableRuloBullet, T::TagCollectableCapacity, T::TagCollectableFracture,
                                     T::TagThief, T::TagMoney, T::TagShootBlock, T::TagEnemy, T::TagExplosiveBarrel,
                                     T::TagRiserPlatform, T::TagRotatable, T::TagCalendarBoss, std::string_view("Untagged")})
            report_.hitsByTag.emplace(std::string(tag), 0);
        startZ_ = p->transform().position().z;
        lastState_ = p->State();
        AttachRecorders();
        finger_.Tap(startTap);
        Observe();
        finger_.Press(startTap);
        return true;
    }

    // Steers for `frames` frames, or until `stop` says so.
    const RunReport& Run(int frames, const SteerPolicy& policy, const std::function<bool()>& stop = nullptr) {
        Game::PlayerBase* p = Player();
        for (int i = 0; i < frames && p; ++i) {
            const float x = p->transform().position().x;
            const float want = policy ? policy(report_.frames, x) : x;
            const engine::Vector2 to = finger_.position() + engine::Vector2(PixelsTowards(*p, want), 0);
            const auto t0 = std::chrono::steady_clock::now();
            finger_.MoveTo(to);
            report_.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            p = Player();
            Observe();
            if (PoolChanged()) AttachRecorders();
            if (stop && stop()) break;
        }
        return report_;
    }

    void Release() { finger_.Release(); }
    const RunReport& report() const { return report_; }

private:
    // One frame's drag that moves the steering target to `want`.
    float PixelsTowards(Game::PlayerBase& p, float want) const {
        Game::PlayerSwipe* swipe = p.PlayerSwipe();
        if (!swipe) return 0;
        const float perPixel = engine::Time::fixedDeltaTime() * swipe->SwipeData().LaneSwipeSpeed;
        if (perPixel <= 0) return 0;
        const float px = (want - swipe->Target()) / perPixel;
        return px > 60.f ? 60.f : (px < -60.f ? -60.f : px);
    }

    void Observe() {
        Game::PlayerBase* p = Player();
        if (!p) return;
        ++report_.frames;
        const engine::Vector3 pos = p->transform().position();
        report_.distance = pos.z - startZ_;
        report_.minX = std::min(report_.minX, pos.x);
        report_.maxX = std::max(report_.maxX, pos.x);
        if (p->State() != lastState_) {
            lastState_ = p->State();
            report_.states.push_back(lastState_);
        }
    }

    // Pools only append, and drop destroyed entries at a level reset: a different
    // size or last entry means projectiles without a recorder may exist.
    bool PoolChanged() {
        const Game::ShooterObjectPool* pool = pool_.Get();
        if (!pool) return report_.frames % 60 == 0; // no pool yet: look now and then
        const auto& list = pool->pooledObjects();
        return list.size() != seenSize_ || (!list.empty() && list.back().Get() != seenLast_);
    }

    void AttachRecorders() {
        found_.clear();
        rt_.activeScene()->FindObjectsOfType(found_, /*includeInactive=*/true);
        for (Game::ShooterObject* s : found_) {
            auto* r = s->gameObject().GetComponent<ProjectileRecorder>();
            // Added before the report is set, so one already flying is not counted.
            if (!r) r = s->gameObject().AddComponent<ProjectileRecorder>();
            r->report = &report_;
        }
        if (!pool_.Get()) pool_.Reset(rt_.activeScene()->FindObjectOfType<Game::ShooterObjectPool>(true));
        const Game::ShooterObjectPool* pool = pool_.Get();
        seenSize_ = pool ? pool->pooledObjects().size() : 0;
        seenLast_ = pool && seenSize_ ? pool->pooledObjects().back().Get() : nullptr;
    }

    engine::Runtime& rt_;
    engine::ScriptedPointer finger_;
    RunReport report_;
    float startZ_ = 0;
    Game::PlayerStates lastState_ = Game::PlayerStates::None;
    std::vector<Game::ShooterObject*> found_;
    engine::Ref<Game::PlayerBase> player_;
    engine::Ref<Game::ShooterObjectPool> pool_;
    size_t seenSize_ = 0;
    const Game::ShooterObject* seenLast_ = nullptr;
};

} // namespace playertest
