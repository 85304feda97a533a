// Every shipped level, built by the game's own loader in the composed game scene:
// each listed level and calendar day has its file, and every built object stands
// on the road before the finish, with a lane left through every row of obstacles
// and every obstacle wholly on the road; the numbers on their labels are whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerTuning.h"
#include "game/world/Road.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/LevelLoader.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/Obstacle.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "tests/support/GameFixture.h"

namespace {

using Game::RoadLayout;

// A trigger box on the road, in world space.
struct Footprint {
    // The ground-plane bounds of the box. Height is dropped, so two boxes at different heights
    // still count as standing in each other's way.
    float minX, maxX, minZ, maxZ;
    std::string what;
};

// The centre goes through the whole transform but the size is only scaled, so the result is a box
// aligned with the world axes.
Footprint FootprintOf(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    const engine::Vector3 c = t.TransformPoint(box.center());
    // The absolute value keeps min below max on a mirrored object, whose scale is negative.
    const engine::Vector3 half = 0.5f * box.size() * glm::abs(t.lossyScale());
    return {c.x - half.x, c.x + half.x, c.z - half.z, c.z + half.z, box.gameObject().name()};
}

// The widest stretch of the player's steering range that no footprint covers.
float WidestGap(std::vector<std::pair<float, float>> blocked, float lo, float hi) {
    // Sorting by left edge lets one pass find the gaps, with x as the right end of everything
    // covered so far. For a range of -2 to 2 blocked by (-1, 0) and (-0.5, 1), the gap before -1
    // is 1, the second box opens none, and the rest after 1 is 1, so the answer is 1.
    std::sort(blocked.begin(), blocked.end());
    float widest = 0, x = lo;
    for (auto [a, b] : blocked) {
        // A box that starts beyond the range is cut to hi, or road the player cannot steer to
        // would count as a gap.
        if (a > x) widest = std::max(widest, std::min(a, hi) - x);
        // A short box inside a longer one must not pull x back and open a gap that is already
        // covered.
        x = std::max(x, b);
        if (x >= hi) break;
    }
    // The stretch after the last box counts too, and with no boxes at all it is the whole range.
    // When x has passed hi the difference is negative and widest, at least 0, wins.
    return std::max(widest, hi - x);
}

// Walks depth first and adds each parent before its children. The starting transform itself is
// left out, so callers get only what stands under the level's root.
void AllBelow(const engine::Transform& t, std::vector<const engine::Transform*>& out) {
    for (const engine::Transform* c : t.children()) {
        out.push_back(c);
        AllBelow(*c, out);
    }
}

class ShippedLevels : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        StartInGameScene();
        Frames(2);
    }
    // Campaign levels count from 1 and calendar days are shifted by CalendarLevelBase, so both
    // kinds fit into one list that the same loader call accepts.
    std::vector<int> ShippedNumbers() {
        auto& levels = Project<Trellan::LevelManager>();
        std::vector<int> numbers;
        for (int n = 1; n <= levels.GetLevelContainer().Count(); ++n) numbers.push_back(n);
        for (const auto& day : levels.GetCalendarRepository().Levels)
            numbers.push_back(Trellan::LevelManager::CalendarLevelBase + day.day);
        return numbers;
    }
};

} // namespace

TEST_F(ShippedLevels, TheListsNameThirtyLevelsAndEveryDayOfTheMonthEachWithItsFile) {
    auto& levels = Project<Trellan::LevelManager>();
    EXPECT_GE(levels.GetLevelContainer().Count(), 30);
    std::vector<int> days;
    for (const auto& d : levels.GetCalendarRepository().Levels) days.push_back(d.day);
    // The days are compared as a whole vector, so a missing, repeated or misordered day fails,
    // while the campaign list above may grow past 30.
    std::vector<int> month(31);
    for (int d = 1; d <= 31; ++d) month[size_t(d - 1)] = d;
    EXPECT_EQ(days, month);
    for (int n : ShippedNumbers())
        EXPECT_TRUE(engine::Resources::Resolve(Game::LevelResourceName(n))) << Game::LevelResourceName(n);
}

TEST_F(ShippedLevels, EveryLevelBuildsOnTheRoadBeforeTheFinishWithALaneThroughEveryObstacleRow) {
    auto& loader = SceneService<Game::LevelLoader>();
    const Game::PlayerSwipeData tuning;
    const float steerLo = tuning.XMinMaxValue.x, steerHi = tuning.XMinMaxValue.y;
    // The least free stretch of the steering range that counts as a lane: a gap from 0.5 to 1.25
    // is 0.75 wide and fails.
    constexpr float kPlayerWidth = 0.8f;
    // Slack for float rounding when an obstacle's edge lies exactly on the edge of the road.
    constexpr float kEps = 1e-3f;

    for (int n : ShippedNumbers()) {
        SCOPED_TRACE("Level_" + std::to_string(n));
        Trellan::LevelPrefab* level = loader.LoadLevel(n);
        // An assertion, since the level is dereferenced next. It ends the whole test, so later
        // levels go unchecked until this one loads.
        ASSERT_NE(level, nullptr) << loader.LastError();
        engine::GameObject& root = level->gameObject();

        std::vector<const engine::Transform*> placed;
        AllBelow(root.transform(), placed);
        // Without this an empty level would pass, as the loops below would have nothing to look
        // at.
        ASSERT_GT(placed.size(), 1u);
        for (const engine::Transform* t : placed) {
            const engine::Vector3 p = t->position();
            // Only the object's origin is tested here. The full width is tested further down, and
            // for obstacles alone.
            EXPECT_LE(std::fabs(p.x), RoadLayout::HalfWidth) << t->gameObject().name();
            EXPECT_GE(p.z, RoadLayout::StartZ) << t->gameObject().name();
            EXPECT_LT(p.z, RoadLayout::FinishLineZ) << t->gameObject().name();
        }
        // Whatever moves stays on the road too.
        for (const Game::ThiefMovement* thief : root.GetComponentsInChildren<Game::ThiefMovement>()) {
            const Game::ThiefMovementData run = thief->GetData();
            // X is held against the road as it stands, while Z is added to the thief's own
            // position, so the two parts of endPosition are read differently.
            EXPECT_LE(std::fabs(run.endPosition.X), RoadLayout::HalfWidth);
            EXPECT_LT(thief->transform().position().z + run.endPosition.Z, RoadLayout::FinishLineZ);
        }
        for (const Game::Moveable* mover : root.GetComponentsInChildren<Game::Moveable>())
            if (mover->enabled()) {
                // The end of the path stays one unit inside the edge, a tighter bound than the one
                // for standing objects.
                EXPECT_LE(std::fabs(mover->EndPosition().x), RoadLayout::HalfWidth - 1.f);
            }
        // Gates ask for values the gun can take.
        for (const Game::Gate* gate : root.GetComponentsInChildren<Game::Gate>(true)) {
            // A gate's value may be negative, so its size is compared and the maximum bounds both
            // directions.
            if (gate->GateType() == Game::GateType::Fire_Rate) {
                EXPECT_LE(std::fabs(gate->Value()), Game::GlobalVariables::FireRateGateMaximumValue);
            }
            if (gate->GateType() == Game::GateType::Fire_Range) {
                EXPECT_LE(std::fabs(gate->Value()), Game::GlobalVariables::FireRangeGateMaximumValue);
            }
            EXPECT_NE(gate->GateType(), Game::GateType::None);
        }

        // A lane through every row: the obstacles standing at the same depth as any
        // one obstacle leave a gap the player fits through.
        std::vector<Footprint> obstacles;
        for (const Game::Obstacle* o : root.GetComponentsInChildren<Game::Obstacle>())
            if (const auto* box = o->gameObject().GetComponent<engine::BoxCollider>()) {
                obstacles.push_back(FootprintOf(*box));
                EXPECT_GE(obstacles.back().minX, -RoadLayout::HalfWidth - kEps) << obstacles.back().what;
                EXPECT_LE(obstacles.back().maxX, RoadLayout::HalfWidth + kEps) << obstacles.back().what;
            }
        // Each obstacle in turn sets the depth of a row, so obstacles that overlap only in part
        // are still compared. The comparison is strict: boxes at z 10 to 11 and 11 to 12 merely
        // touch and belong to different rows.
        for (const Footprint& a : obstacles) {
            std::vector<std::pair<float, float>> row;
            for (const Footprint& b : obstacles)
                if (b.minZ < a.maxZ && a.minZ < b.maxZ) row.emplace_back(b.minX, b.maxX);
            EXPECT_GE(WidestGap(row, steerLo, steerHi), kPlayerWidth) << "no way past " << a.what << " at z " << a.minZ;
        }

        // The components and transforms gathered above belong to this level and must not be used
        // past this point.
        engine::Destroy(&root);
        Frames(1);
    }
}

TEST_F(ShippedLevels, EveryLabelOnTheRoadReadsAsWholeNumbers) {
    auto& loader = SceneService<Game::LevelLoader>();
    // "31.3793" on a pickup reads as noise at a glance: a digit, a point, a digit.
    auto fraction = [](const std::string& s) {
        // Starting at 1 and stopping one short keeps both neighbours inside the string. Writing i
        // + 1 < size, not i < size - 1, keeps an empty string from wrapping round. In "31.3793"
        // the point at index 2 stands between 1 and 3 and is reported.
        for (size_t i = 1; i + 1 < s.size(); ++i)
            if (s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(s[i + 1])))
                return true;
        return false;
    };
    // The helper is tried on both answers first, since one that always said false would let every
    // label pass.
    ASSERT_TRUE(fraction("31.3793"));
    ASSERT_FALSE(fraction("31"));

    for (int n : ShippedNumbers()) {
        SCOPED_TRACE("Level_" + std::to_string(n));
        Trellan::LevelPrefab* level = loader.LoadLevel(n);
        ASSERT_NE(level, nullptr) << loader.LastError();
        Frames(1); // labels take their values when their objects start
        engine::GameObject& root = level->gameObject();
        int numbers = 0;
        for (const engine::WorldText* label : root.GetComponentsInChildren<engine::WorldText>(true)) {
            EXPECT_FALSE(fraction(label->text())) << label->gameObject().name() << ": " << label->text();
            // Adds one for each label holding a digit, however many it holds. The cast matters
            // because isdigit is undefined for negative values, which bytes of non-ASCII text can
            // be where char is signed.
            numbers += std::any_of(label->text().begin(), label->text().end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        }
        EXPECT_GT(numbers, 0) << "no numbered label: the check saw nothing";
        engine::Destroy(&root);
        Frames(1);
    }
}
