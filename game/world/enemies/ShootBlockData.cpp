/*
 * Looks up a shoot block's full hit points by level and its colour by hit points left, both by
 * scanning the same range list from the front, so the ranges must be in rising order.
 */
#include "game/world/enemies/ShootBlockData.h"

#include <algorithm>

namespace Game {

int ShootBlockData::GetBlockValByLevel(int level) const {
    for (const BlockLevelRange& r : BlockLevelRanges)
        if (r.LevelRange.x < float(level) && float(level) <= r.LevelRange.y) return r.MaxBlock;
    return BlockLevelRanges.empty() ? 0 : BlockLevelRanges.back().MaxBlock;
}

const engine::Color* ShootBlockData::BandMaterial(int c) const {
    if (c == 0) return &_deathMaterial;
    if (_materials.empty()) return nullptr;
    // With the default table 25 points skip MaxBlock 20 and stop at 30, giving the second colour.
    // A list with fewer colours than ranges repeats its last colour for the later bands. The
    // pointer leads into this object's own vector.
    for (size_t i = 0; i < BlockLevelRanges.size(); ++i)
        if (BlockLevelRanges[i].MaxBlock >= c) return &_materials[std::min(i, _materials.size() - 1)];
    return nullptr;
}

// Finer ranges early on, so a block of the first levels passes through two or three
// bands while it is shot.
ShootBlockData ShootBlockData::Default() {
    ShootBlockData d;
    d.BlockLevelRanges = {{{0, 3}, 20},    {{3, 6}, 30},     {{6, 10}, 40},     {{10, 15}, 60},
                          {{15, 20}, 80},  {{20, 30}, 110},  {{30, 1e6f}, 160}};
    d._materials = {{0.35f, 0.55f, 1.f, 1.f}, {0.3f, 0.8f, 0.95f, 1.f}, {0.3f, 0.85f, 0.45f, 1.f},
                    {0.8f, 0.9f, 0.25f, 1.f}, {1.f, 0.7f, 0.2f, 1.f},   {1.f, 0.45f, 0.2f, 1.f},
                    {0.9f, 0.25f, 0.3f, 1.f}};
    d._deathMaterial = {0.25f, 0.25f, 0.28f, 1.f};
    return d;
}

} // namespace Game
