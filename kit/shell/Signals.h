/*
 * Gives each message its own type, so the type alone tells messages apart and the fields carry
 * what a handler needs to know. The structs are plain aggregates, so a sender names just the
 * values it sets. Defining a struct puts nothing on the bus: one of the three public Declare
 * functions has to name it, and each of them hands its list to detail::Declare, which makes one
 * DeclareSignal call per name. Payloads are small values, apart from three raw pointers to objects
 * that the signal does not own.
 */
#pragma once
// The game's signal vocabulary: every message on the signal bus, as a small value
// struct, and the three declaration lists the installers use. Most signals carry
// nothing; field names are the ones handlers read.
#include <string>

#include "engine/core/Math.h"
#include "engine/di/SignalBus.h"
#include "kit/shell/Types.h"

namespace Game {
// Named only for the pointer in BattlePassRewardClaimedSignal. A handler that uses the button must
// include its full definition.
class BattlePassButton;
}

namespace Trellan {

// Forward declarations are enough for the pointers below and keep the managers' headers out of all
// code that includes this one.
class ProgressiveRewardManager;
class PetRewardManager;

// --- project signals ---------------------------------------------------------
struct OnButtonStartClickedSignal {};
struct OnButtonSettingsClickedSignal {};
struct OnButtonSettingsOpenSignal {};
struct OnButtonSettingsCloseSignal {};
struct OnButtonMusicClickedSignal {};
struct OnButtonSoundClickedSignal {};
struct OnButtonHapticClickedSignal {};
struct OnNextLevelButtonClickedSignal {};
struct OnRetryLevelButtonClickedSignal {};
struct PlayConfettiSignal {};
// False unless the sender sets it, so a plain level needs no argument.
struct OnLevelCreatedSignal { bool isCalendarLevel = false; };
struct OnLevelStartedSignal {};
struct OnLevelCompletedSignal {};
struct OnLevelFailedSignal {};
// The money signals carry no amount. A handler that needs the figures takes them from
// OnCurrencyChangedSignal or asks the wallet.
struct OnMoneyAddedSignal {};
struct OnMoneyRemovedSignal {};
struct OnMoneyTextUpdateSignal {};
struct OnRateUsStartClickedSignal { int StarIndex = 0; };
struct FeverModePopUpActivateSignal {};
struct FeverModeActivateSignal {};
// Delivery is synchronous, so the manager pointer is valid inside the handler.
struct ProgressiveRewardStateChangedSignal { ProgressiveRewardManager* manager = nullptr; };
// The pointer is borrowed for the length of the call, as in the signal above: read it in the
// handler and do not keep it.
struct PetRewardStateChangedSignal { PetRewardManager* manager = nullptr; };
// PetTypes is a bit set, so one value can name several pets: LR01 | SP1 is 2 | 8 = 10.
// Covers(value, PetTypes::LR01) then answers true where a comparison with == would not.
struct PetClaimedSignal { PetTypes Type = PetTypes::None; };
struct PetButtonClaimedSignal {};
struct SkipItsChangedSignal { int amount = 0; };
struct GamePausedSignal {};
struct GameUnPausedSignal {};
// Value is the signed change, Total the new total.
struct OnCurrencyChangedSignal { CurrencyType Type = CurrencyType::None; float Value = 0; float Total = 0; };
struct OnCalendarGameCompletedSignal {};
struct OnCalendarGameEndedSignal {};
struct EnemyKilledSignal {};
// A separate type from OnObstacleHitSignal in the runner list. A handler subscribed to one does
// not hear the other.
struct ObstacleHitSignal {};
struct BossKilledSignal {};
struct EvolveValueChangedSignal { int value = 0; };
struct MagazineUpgradedSignal { int count = 0; };
struct ReachedFinishSignal {};
struct GetBulletSignal { int value = 0; };
struct MoneyCollectedSignal { int amount = 0; };
struct OnCalendarGameReloadedSignal {};
struct OnCalendarLevelCompletedSignal {};
struct BattlePassSetUpdateSignal {};
// Null unless the sender fills it in, and not owned by the signal.
struct BattlePassRewardClaimedSignal { Game::BattlePassButton* Button = nullptr; };
struct BattlePassKeyAddedSignal { bool animate = false; };
struct SRUIToggleSignal {};
// The colours here and in the next two signals have no initialiser of their own, so what an unset
// one holds is up to engine::Color. Senders should set them all.
struct SRChangeConveyorSignal { engine::Color FloorColor; engine::Color SideColor; };
struct SRChangeSkyboxSignal { engine::Color color; };
struct SRChangeRoadSignal { engine::Color color; };
struct SROptionsLoadLevelSignal { int Index = 0; };

// --- level-loading signals ---------------------------------------------------
struct LevelLoadedStartedSignal {};
struct LevelObjectInstantiatedSignal {};
struct LevelLoadedEndedSignal {};

// --- runner signals ----------------------------------------------------------
struct OnPlayerIdleStateSignal {};
struct OnPlayerMoveStateSignal {};
struct OnPlayerEvolveStateSignal {};
struct OnPlayerMiniStateSignal {};
struct OnPlayerFinishStateSignal {};
struct OnMiniGameEnterSignal {};
struct OnMiniGameExitSignal {};
struct OnMiniGameStateTypeStaticSignal {};
struct OnMiniGameStateTypeMoveableSignal {};
struct OnObstacleHitSignal {};
// For speed, power and range, the Changed and Added signals have the same single float, so nothing
// but the type tells a handler which of the two it received. Mixing them up compiles without
// complaint.
struct OnShooterSpeedChangedSignal { float Speed = 0; };
struct OnShooterSpeedAddedSignal { float Speed = 0; };
struct OnShooterPowerChangedSignal { float Power = 0; };
struct OnShooterPowerAddedSignal { float Power = 0; };
struct OnShooterRangeChangedSignal { float Range = 0; };
struct OnShooterRangeAddedSignal { float Range = 0; };
struct OnShooterDoubleChangedSignal {};
struct OnShooterTripleChangedSignal {};
// The field has the same name as its type, so the type is written with its namespace; the bare
// name would change its meaning inside the struct once the field is declared.
struct OnPlayerInputStateSignal { Trellan::PlayerInputState PlayerInputState = Trellan::PlayerInputState::None; };
struct OnSROptionsPlayerSpeedChanged { float SpeedValue = 0; };
struct OnSROptionsPlayerSpeedDefaultChanged {};
// A stat name and its change, handed from a gate to the player.
struct GateValueTransferSignal { std::string type; float change = 0; };
// Both values travel together, and one left out arrives as 0, which a handler cannot tell from a
// real 0.
struct OnShooterSpecsChangedSignal { float Speed = 0; float Range = 0; };
// Unlike OnEvolveYearUpgradedSignal, this one also tells the handler about saving. Save is false
// by default, so a sender that wants it must say so.
struct OnEvolveUpgradedSignal { float Year = 0; bool Save = false; };
struct OnEvolveYearUpgradedSignal { float Year = 0; };
struct OnCapacityChangedSignal { int Capacity = 0; bool Saving = false; };
struct OnDoubleGunActivateSignal {};
struct TripleGunActivateSignal {};
struct OnDoubleShootActivateSignal {};
struct OnTripleShootActivateSignal {};
struct OnDoubleIncomeActivateSignal {};
struct OnDoubleBulletPowerChangedSignal {};
// IsInfinite: the golden gun has no time limit.
struct OnGoldActivateSignal { bool IsInfinite = false; };
struct OnGoldDisableSignal {};
struct OnRewardOfferPanelClickedSignal { RewardOfferTypes RewardOfferType = RewardOfferTypes::None; };
// Covers asked for None answers true for any candidate, because no bit is requested. A PetType
// left at its default therefore has to be tested for None first.
struct PetRewardOfferPanelClickedSignal { PetTypes PetType = PetTypes::None; };
struct FeverReviveCompleteSignal {};
struct InputRotateDragSignal { float RotateVal = 0; };
struct InputRotateUpSignal {};

// Declared by no installer; nothing fires or hears it.
struct AudioStateChangedSignal {
    // All four start as off or silent, so a partly filled value reads as muted and not as
    // unchanged.
    bool soundState = false;
    bool musicState = false;
    float sfxVolume = 0;
    float musicVolume = 0;
};

namespace detail {
// The fold over the comma operator runs left to right, so signals are declared in the order they
// are listed. An empty list is valid and does nothing.
template <class... S>
inline void Declare(engine::di::SignalBus& bus) {
    (bus.DeclareSignal<S>(), ...);
}
} // namespace detail

// The project installer's signals, in declaration order.
inline void DeclareProjectSignals(engine::di::SignalBus& bus) {
    // A new project signal needs its name here as well as its struct above. Leaving it out still
    // compiles, since the struct is complete without it.
    detail::Declare<OnButtonStartClickedSignal, OnButtonSettingsClickedSignal, OnButtonSettingsOpenSignal,
                    OnButtonSettingsCloseSignal, OnButtonMusicClickedSignal, OnButtonSoundClickedSignal,
                    OnButtonHapticClickedSignal, OnNextLevelButtonClickedSignal, OnRetryLevelButtonClickedSignal,
                    PlayConfettiSignal, OnLevelCreatedSignal, OnLevelStartedSignal, OnLevelCompletedSignal,
                    OnLevelFailedSignal, OnMoneyAddedSignal, OnMoneyRemovedSignal, OnMoneyTextUpdateSignal,
                    OnRateUsStartClickedSignal, FeverModePopUpActivateSignal, FeverModeActivateSignal,
                    ProgressiveRewardStateChangedSignal, PetRewardStateChangedSignal, PetClaimedSignal,
                    PetButtonClaimedSignal, SkipItsChangedSignal, GamePausedSignal, GameUnPausedSignal,
                    OnCurrencyChangedSignal, OnCalendarGameCompletedSignal, OnCalendarGameEndedSignal,
                    EnemyKilledSignal, ObstacleHitSignal, BossKilledSignal, EvolveValueChangedSignal,
                    MagazineUpgradedSignal, ReachedFinishSignal, GetBulletSignal, MoneyCollectedSignal,
                    OnCalendarGameReloadedSignal, OnCalendarLevelCompletedSignal, BattlePassSetUpdateSignal,
                    BattlePassRewardClaimedSignal, BattlePassKeyAddedSignal, SRUIToggleSignal,
                    SRChangeConveyorSignal, SRChangeSkyboxSignal, SRChangeRoadSignal, SROptionsLoadLevelSignal>(bus);
}

// The game scene's level-loading signals.
inline void DeclareLevelLoadingSignals(engine::di::SignalBus& bus) {
    // Neither of the other lists includes these three, so a scene that loads levels has to call
    // this function too.
    detail::Declare<LevelLoadedStartedSignal, LevelObjectInstantiatedSignal, LevelLoadedEndedSignal>(bus);
}

// The runner scene's signals, in declaration order. The idle-state signal is
// declared a second time; the bus keeps one declaration.
inline void DeclareRunnerSignals(engine::di::SignalBus& bus) {
    // Naming a type twice in the pack is legal and expands to two DeclareSignal calls, so this
    // list relies on the bus accepting a repeat. The calendar, pet claim and wallet signals are
    // not here; they come from the project list.
    detail::Declare<OnPlayerIdleStateSignal, OnPlayerMoveStateSignal, OnPlayerEvolveStateSignal,
                    OnPlayerMiniStateSignal, OnPlayerFinishStateSignal, OnMiniGameEnterSignal, OnMiniGameExitSignal,
                    OnMiniGameStateTypeStaticSignal, OnMiniGameStateTypeMoveableSignal, OnObstacleHitSignal,
                    OnShooterSpeedChangedSignal, OnShooterSpeedAddedSignal, OnShooterPowerChangedSignal,
                    OnShooterPowerAddedSignal, OnShooterRangeChangedSignal, OnShooterRangeAddedSignal,
                    OnShooterDoubleChangedSignal, OnShooterTripleChangedSignal, OnPlayerInputStateSignal,
                    OnSROptionsPlayerSpeedChanged, OnSROptionsPlayerSpeedDefaultChanged, OnPlayerIdleStateSignal,
                    GateValueTransferSignal, OnShooterSpecsChangedSignal, OnEvolveUpgradedSignal,
                    OnEvolveYearUpgradedSignal, OnCapacityChangedSignal, OnDoubleGunActivateSignal,
                    TripleGunActivateSignal, OnDoubleShootActivateSignal, OnTripleShootActivateSignal,
                    OnDoubleIncomeActivateSignal, OnDoubleBulletPowerChangedSignal, OnGoldActivateSignal,
                    OnGoldDisableSignal, OnRewardOfferPanelClickedSignal, PetRewardOfferPanelClickedSignal,
                    FeverReviveCompleteSignal, InputRotateDragSignal, InputRotateUpSignal>(bus);
}

} // namespace Trellan
