#pragma once
// A block lowered by hits; its share of the level's block budget comes from the record.
#include "engine/core/Component.h"

namespace Game {

class ShootBlock : public engine::Component {
public:
    void SetData(int totalOnLevelPercentage) { _totalOnLevelPercentage = totalOnLevelPercentage; }
    int GetData() const { return _totalOnLevelPercentage; }

private:
    int _totalOnLevelPercentage = 0;
    int _totalOnLevel = 0;
    int _totalHP = 0;
    int _currentHP = 0;
    float _minYPos = 0;
};

} // namespace Game
