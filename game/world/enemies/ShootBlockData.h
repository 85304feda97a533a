#pragma once
// The shoot blocks' table: a full block's hit points by level range, and the band
// colours the block takes as it loses them.
#include <vector>

#include "engine/core/Math.h"

namespace Game {

struct BlockLevelRange {
    engine::Vector2 LevelRange{0}; // x: lower level (exclusive), y: upper level (inclusive)
    int MaxBlock = 0;              // hit points of a full block in the range
};

struct ShootBlockData {
    std::vector<BlockLevelRange> BlockLevelRanges;
    std::vector<engine::Color> _materials; // one per band, in range order
    engine::Color _deathMaterial{0.2f, 0.2f, 0.2f, 1.f};

    // The MaxBlock of the first range holding `level`, else of the last range; 0
    // with no ranges at all.
    int GetBlockValByLevel(int level) const;
    // The band colour for `c` hit points: the death colour at 0, else the colour of
    // the first range whose MaxBlock covers c; none when no range covers it or there
    // are no colours.
    const engine::Color* BandMaterial(int c) const;

    // Ours: seven bands over the level list, cool to hot.
    static ShootBlockData Default();
};

} // namespace Game
