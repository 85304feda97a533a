// The kind table against what it names: each stored kind's template is written
// back as that kind, and the templates take projectile hits the way their row says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/player/gun/IHit.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

namespace {

using Game::RoadKind;
using Game::RoadKinds;

struct Built {
    engine::Runtime rt;
    Game::LevelLoaderPrefabSettings table = Game::LevelLoaderPrefabSettings::Default();
    engine::GameObject* Make(const RoadKind& row) {
        const engine::Prefab* p = table.GetPrefab(row.kind);
        return p ? rt.Instantiate(*p, nullptr) : nullptr;
    }
};

// The first object at or below `g` that the writer's component table takes, and
// the row that takes it.
engine::GameObject* Writable(engine::GameObject& g, const RoadKind*& base) {
    for (const RoadKind& row : RoadKinds())
        if (row.carries && row.carries(g)) {
            base = &row;
            return &g;
        }
    for (engine::Transform* c : g.transform().children())
        if (engine::GameObject* found = Writable(c->gameObject(), base)) return found;
    return nullptr;
}

} // namespace

TEST(RoadKinds, EveryStoredKindsTemplateIsWrittenBackAsThatKind) {
    Built b;
    for (const RoadKind& row : RoadKinds()) {
        if (!row.record) continue;
        SCOPED_TRACE(std::string(row.name));
        engine::GameObject* built = b.Make(row);
        ASSERT_NE(built, nullptr);
        const RoadKind* base = nullptr;
        engine::GameObject* marked = Writable(*built, base);
        ASSERT_NE(marked, nullptr) << "nothing the writer takes";
        auto* marker = marked->AddComponent<Game::SaveableLevelObjectMono>();
        EXPECT_EQ(marker->GetType(base->kind), row.kind) << "written as " << base->name;
    }
}

TEST(RoadKinds, TemplatesTakeProjectileHitsAsTheirRowSays) {
    Built b;
    for (const RoadKind& row : RoadKinds()) {
        engine::GameObject* built = b.Make(row);
        if (!built) continue;
        SCOPED_TRACE(std::string(row.name));
        std::vector<Game::IProjectileTarget*> targets;
        built->GetComponentsInChildren(targets, true);
        EXPECT_EQ(!targets.empty(), row.shot == Game::ShotReach::Target);
        for (Game::IProjectileTarget* t : targets) {
            const auto* c = dynamic_cast<const engine::Component*>(t);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->gameObject().tag(), t->HitTag()) << "the target's collider carries its tag";
        }
    }
}
