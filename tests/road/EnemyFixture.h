#pragma once
// The pickup road with what enemies reach besides: the shoot blocks' table, a
// calendar game that records its hard fails, and counters of the enemy signals and
// the money paid.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Renderers.h"
#include "game/world/calendar/ICalendarGameManager.h"
#include "game/world/enemies/ShootBlockData.h"
#include "kit/shell/Types.h"
#include "tests/road/CollectableFixture.h"

namespace roadtest {

struct RecordingCalendarGame : Game::ICalendarGameManager {
    int hardFails = 0;
    void HardFail() override { ++hardFails; }
};

class EnemyFixture : public PickupFixture {
protected:
    EnemyFixture() {
        data = Game::ShootBlockData::Default();
        container.BindInstance(data);
        container.BindInstance<Game::ICalendarGameManager>(calendar);
        kills = bus.Subscribe<Trellan::EnemyKilledSignal>([this] { ++enemyKilled; });
        bosses = bus.Subscribe<Trellan::BossKilledSignal>([this] { ++bossKilled; });
        paid = bus.Subscribe<Trellan::MoneyCollectedSignal>(
            [this](const Trellan::MoneyCollectedSignal& s) { collected.push_back(s.amount); });
        logId = engine::Log::AddListener([this](engine::LogLevel severity, std::string_view line) {
            if (severity == engine::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~EnemyFixture() override { engine::Log::RemoveListener(logId); }

    // A template of `kind` at `at`, its record data set by `set`, started.
    template <class T, class F>
    T* Enemy(Game::LevelObjectTypes kind, engine::Vector3 at, F&& set) {
        T* e = Spawned<T>(kind, at);
        EXPECT_NE(e, nullptr);
        if (e) set(*e);
        Frames(2);
        return e;
    }
    float Wallet() { return currency->Get(Trellan::CurrencyType::Money); }
    int Warnings(std::string_view containing) const {
        int n = 0;
        for (const std::string& w : warnings) n += w.find(containing) != std::string::npos;
        return n;
    }

    Game::ShootBlockData data;
    RecordingCalendarGame calendar;
    int enemyKilled = 0, bossKilled = 0;
    std::vector<int> collected;
    std::vector<std::string> warnings;
    engine::di::Subscription kills, bosses, paid;
    int logId = 0;
};

} // namespace roadtest
