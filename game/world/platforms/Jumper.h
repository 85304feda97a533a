#pragma once
// A ramp that makes the player jump a set distance; the kind is the template's.
#include <utility>

#include "engine/core/Component.h"

namespace Game {

enum class JumperTypes : int { None = 0, Jumper = 1, Jumper1 = 2, Jumper2 = 3 };

class Jumper : public engine::Component {
public:
    void SetData(float jumpDistance) { _jumpDistance = jumpDistance; }
    std::pair<float, JumperTypes> GetData() const { return {_jumpDistance, _type}; }
    JumperTypes Type() const { return _type; }
    void SetType(JumperTypes type) { _type = type; }

private:
    float _jumpDistance = 0;
    JumperTypes _type = JumperTypes::None;
};

} // namespace Game
