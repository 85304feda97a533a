#pragma once
// Small enumerations that signals carry and many features read. Stored values
// (saves, level files) use the integer values, so they are fixed here.
#include <cstdint>
#include <type_traits>

namespace Trellan {

enum class CurrencyType : int { None = 0, Money = 1, BattlePassKey = 2, SkipIts = 3, Leaderboard = 4 };

enum class GameState : int { Start = 0, Game = 1, Pause = 2, End = 3, CalendarEnd = 4 };

// The answer to a rewarded-ad request.
enum class RewardedState : int { None = 0, OnSuccess = 1, OnFail = 2 };

enum class PlayerInputState : int { None = 0, Down = 1, Hold = 2, Up = 3 };

enum class RewardOfferTypes : int { None = 0, Double_Gun = 1, Double_Shoot = 2, Double_Income = 3, Double_Power = 4,
                                    Triple_Gun = 5 };

// One bit per pet; a value with several bits stands for each of its pets. There is
// no pet with the value 1.
enum class PetTypes : int32_t {
    None = 0,
    LR01 = 1 << 1,
    LR02 = 1 << 2,
    SP1 = 1 << 3,
    SP2 = 1 << 4,
    SP3 = 1 << 5,
    SP4 = 1 << 6,
    SP5 = 1 << 7,
    SP6 = 1 << 8,
    SP7 = 1 << 9,
    LR03 = 1 << 10,
    // 1 << 11 is not a pet.
    LR05 = 1 << 12,
    LR06 = 1 << 13,
    LR07 = 1 << 14,
    LR08 = 1 << 15,
    LR09 = 1 << 16,
    LR10 = 1 << 17,
};

constexpr PetTypes operator|(PetTypes a, PetTypes b) {
    return static_cast<PetTypes>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr PetTypes operator&(PetTypes a, PetTypes b) {
    return static_cast<PetTypes>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when `candidate` has every bit of `requested`.
constexpr bool Covers(PetTypes candidate, PetTypes requested) { return (candidate & requested) == requested; }

} // namespace Trellan
