#pragma once
// A layered breakable object. `_materials` holds one colour per layer; the record's
// material index picks the starting layer and is checked against the list.
#include <vector>

#include "engine/core/Math.h"
#include "game/world/collectables/CollectableAnimated.h"

namespace Game {

struct CollectableFractureDatas {
    float healt = 0;
    int fractureCount = 0;
    float evolveValuePerCube = 0;
    int materialIndex = 0;
};

class CollectableFracture : public CollectableAnimated {
public:
    // False (nothing changed) when materialIndex is negative or past the template's
    // material list; a template without materials keeps the index as given.
    bool SetDatas(float healt, int fractureCount, float evolveValuePerCube, int materialIndex) {
        if (materialIndex < 0) return false;
        if (!_materials.empty() && size_t(materialIndex) >= _materials.size()) return false;
        _healt = healt;
        _fractureCount = fractureCount;
        _evolveValuePerCube = evolveValuePerCube;
        _startMaterial = materialIndex;
        return true;
    }
    CollectableFractureDatas GetDatas() const { return {_healt, _fractureCount, _evolveValuePerCube, _startMaterial}; }

    void SetMaterials(std::vector<engine::Color> materials) { _materials = std::move(materials); }
    const std::vector<engine::Color>& Materials() const { return _materials; }

private:
    std::vector<engine::Color> _materials;
    int _materialIndex = 0;
    int _startMaterial = 0; // index into _materials
    int _currentFractureCount = 0;
    float _totalFrame = 30;
    int _fractureCount = 0;
    float _evolveValuePerCube = 0;
    float remainder = 0;
};

} // namespace Game
