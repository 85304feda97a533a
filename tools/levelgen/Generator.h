#pragma once
// The seeded level designer behind the shipped level set. A level is a run of
// sections along the road (a gate choice, a row of pickups, an obstacle chicane,
// a squad of enemies, a platform carrying pickups...) between the start and the
// finish, then a finale (a mini-game station, or the calendar boss and finish).
// Difficulty 0..1 sets spacing, hit points, negative and locked gates and how
// many obstacles stand in the way; the seed varies the picks. Sections and their
// variants (which obstacle, which turret, which switch gate) go round in turn
// across the set, so every record kind turns up in several levels.
//
//     levelgen::Designer designer;
//     for (const LevelPlan& plan : levelgen::ShippedPlans()) {
//         Game::LevelSaveContainer level = designer.Design(plan);
//         std::string text = Game::WriteLevelJson(level);
//     }
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/levelfile/SaveableLevelObject.h"

namespace levelgen {

struct LevelPlan {
    int number = 1;         // the file's level number (1000 + day for a calendar level)
    bool calendar = false;  // ends at the calendar finish, some with the boss
    float difficulty = 0;   // 0 gentle .. 1 hard
    uint32_t seed = 1;
};

// Level_1..Level_ordinary, then Level_1001..Level_(1000 + days).
std::vector<LevelPlan> ShippedPlans(int ordinary = 30, int days = 31);

class Designer {
public:
    Game::LevelSaveContainer Design(const LevelPlan& plan);

    // Every placement the designer made falls on the road before the finish;
    // the first that did not, or empty.
    const std::string& PlacementError() const { return placementError_; }

private:
    friend struct Section;
    int Next(int variantTable, int count) { return turns_[size_t(variantTable)]++ % count; }
    std::array<int, 16> turns_{};
    int featuredTurn_ = 0;
    std::string placementError_;
};

} // namespace levelgen
