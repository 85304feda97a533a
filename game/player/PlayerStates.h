#pragma once
// The player's states. Stored nowhere, but the values are fixed so logs and
// debug tools read the same numbers.

namespace Game {

enum class PlayerStates : int {
    None = 0,
    Idle = 1,
    Move = 2,
    Mini = 3,
    Obstacle = 4,
    End = 5,
    Slower = 6,
    MiniEnd = 7,
    Evolve = 8,
    Revive = 9,
};

const char* ToString(PlayerStates state);

} // namespace Game
