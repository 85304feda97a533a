#pragma once
// An enemy gunman with whole hit points; shows its health as a bar or as text.
#include "engine/core/Component.h"

namespace Game {

class EnemyGunman : public engine::Component {
public:
    void SetData(int totalHit, bool showHealtAsText) {
        _totalHit = totalHit;
        _showHealthAsText = showHealtAsText;
    }
    int GetTotalHit() const { return _totalHit; }
    bool ShowHealtAsText() const { return _showHealthAsText; }

private:
    int _totalHit = 0;
    int _currentHP = 0;
    bool _showHealthAsText = false;
    bool _isDead = false;
};

} // namespace Game
