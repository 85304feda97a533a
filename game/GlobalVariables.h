/*
 * Holds the strings that colliders are told apart by and the numbers that scale gate values and
 * game speed. Everything is a compile-time constant, so it can be read during static
 * initialisation in any order and has no state to share.
 */
#pragma once
// Collider tags and shared tuning constants. Which template carries which tag is
// set on the templates; code only compares.
#include <string_view>

namespace Game {

// Used as a named scope only: the deleted constructor keeps anyone from making an instance.
struct GlobalVariables {
    GlobalVariables() = delete;

    static constexpr std::string_view TagPlayer = "Player";
    static constexpr std::string_view TagMiniGameEnter = "MiniGame/Enter";
    static constexpr std::string_view TagMiniGameExit = "MiniGame/Exit";
    static constexpr std::string_view TagMiniGameGateFillObject = "MiniGameGate/FillObject";
    static constexpr std::string_view TagMiniGamePreparation = "MiniGame/Preparation";
    static constexpr std::string_view TagFinishLine = "FinishLine";
    static constexpr std::string_view TagLevelEndObject = "LevelEndObject";
    static constexpr std::string_view TagLevelEndReward = "LevelEndReward";
    static constexpr std::string_view TagLevelEndMoney = "LevelEndMoney";
    static constexpr std::string_view TagShooterObject = "ShooterObject";
    static constexpr std::string_view TagMultipliedProjectile = "MultipliedProjectile";
    static constexpr std::string_view TagGate = "Gate";
    // Equality on these strings matches the whole tag, so "Collectable" does not cover
    // "Collectable/Static" or the other slash forms; each needs its own comparison.
    static constexpr std::string_view TagCollectable = "Collectable";
    static constexpr std::string_view TagCollectableStatic = "Collectable/Static";
    static constexpr std::string_view TagCollectableRulo = "Collectable/Rulo";
    static constexpr std::string_view TagCollectableRuloBullet = "Collectable/RuloBullet";
    static constexpr std::string_view TagCollectableCapacity = "Collectable/Capacity";
    static constexpr std::string_view TagCollectableFracture = "Collectable/Fracture";
    static constexpr std::string_view TagThief = "Enemy/Thief";
    static constexpr std::string_view TagMoney = "Money";
    static constexpr std::string_view TagShootBlock = "ShootBlock";
    // The text differs from the constant's name here and in TagRotatable, so templates must carry
    // "Enemy/GunMan", not "Enemy".
    static constexpr std::string_view TagEnemy = "Enemy/GunMan";
    static constexpr std::string_view TagExplosiveBarrel = "Enemy/ExplosiveBarrel";
    static constexpr std::string_view TagRiserPlatform = "RiserPlatform";
    static constexpr std::string_view TagRotatable = "RotateInteraction";
    static constexpr std::string_view TagRoad = "Road";
    static constexpr std::string_view TagCalendarBoss = "CalendarBoss";

    static constexpr int BulletCount = 10;
    // Gate values are clamped to 0..maximum, then divided, before they reach the gun.
    static constexpr int FireRateDivider = 450;
    // The dividers and maxima are ints, so one operand must be made a float before dividing: 150 /
    // 450 in ints is 0.
    static constexpr int FireRangeDivider = 110;
    // The largest fire-rate step is 150 / 450, about 0.33; the largest range step is 400 / 110,
    // about 3.64.
    static constexpr int FireRateGateMaximumValue = 150;
    static constexpr int FireRangeGateMaximumValue = 400;
    // Factor on the player's default speed and the fire-rate animation speeds.
    static constexpr float GameSpeedMultiplier = 1.2f;
};

} // namespace Game
