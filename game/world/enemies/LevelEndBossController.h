#pragma once
// The boss at the end of a calendar level.
#include "engine/core/Component.h"

namespace Game {

class LevelEndBossController : public engine::Component {
public:
    void SetData(int totalHit) { _totalHit = totalHit; }
    int TotalHit() const { return _totalHit; }

private:
    int _totalHit = 0;
    int _currentHP = 0;
};

} // namespace Game
