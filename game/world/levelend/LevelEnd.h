#pragma once
// The end of every ordinary level: rows of reward blocks ("X1", "X2", ...) that
// the player shoots through for money. Running into a row that still stands ends
// the run there; the row before it becomes the best row reached, kept under
// "HighScore" and marked by a trophy. Behind the last row lies the pet reward area.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"
#include "kit/components/Event.h"
#include "kit/shell/Signals.h"
#include "kit/shell/Types.h"

namespace engine {
class Collider;
class ParticleBurst;
class WorldText;
} // namespace engine

namespace Trellan {
class TriggerListener;
}

namespace Game {

class LevelEndMoney;
class LevelEnd;
class IUpgradeManager;
class IUpgradeButton;
using Trellan::PetTypes;

// ---- what the level end asks of the meta features ------------------------------

// The fever revive's check when a row is reached. None bound: no revive is offered
// and the level completes at once.
class ILevelEndFeverMode {
public:
    virtual ~ILevelEndFeverMode() = default;
    virtual void CheckFeverMode(int index) = 0;
};

// The level-end pets. None bound: no pet has been won (the first layout) and none
// is on offer (the reward area completes the level).
class ILevelEndPetRewards {
public:
    virtual ~ILevelEndPetRewards() = default;
    virtual int GetIndexOfCurrentLevelEndReward() const = 0;
    // The next level-end pet, or null when none is left.
    virtual const PetTypes* CurrentLevelEndReward() const = 0;
    virtual void Claimed(PetTypes type) = 0;
};

// The pet claim popup: shown, it calls onHide once it has hidden.
class IPetClaimPopup {
public:
    virtual ~IPetClaimPopup() = default;
    virtual void Show(std::function<void()> onHide) = 0;
};

// ---- settings -------------------------------------------------------------------
struct LevelEndBoxValues {
    std::vector<int> Values; // hit count per row, front first
};

struct LevelEndSettings {
    std::vector<LevelEndBoxValues> Values; // one layout per level-end pets won
    int MoneyGain = 5;
    static LevelEndSettings Default();
};

// ---- one block -----------------------------------------------------------------
class LevelEndObject : public engine::Component {
public:
    // Set on the template.
    LevelEndMoney* _levelEndMoney = nullptr;
    engine::WorldText* _countText = nullptr;
    engine::ParticleBurst* _chestDollarParticle = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;

    void Construct(PickupLinks injected, engine::di::Optional<IUpgradeManager> upgradeManager);
    PickupLinks links;
    IUpgradeManager* _upgradeManager = nullptr;

    void Start() override;
    void InitData(float count, float moneyGain);
    void RemoveObjectValue(float power, const engine::Vector3& pos);

    float Count() const { return _count; }
    float Money() const { return _money; }
    bool Broken() const { return _broken; }

private:
    void SetMoney();
    void SetLabel();

    float _count = 0;
    float _dataIncome = 0;
    float _scaleMultiplier = 1.05f;
    float _duration = 0.2f;
    engine::Sequence _scaleTween;
    engine::Vector3 _startScale{1};
    bool _started = false;
    float _money = 5;
    bool _broken = false;
    IUpgradeButton* _upgradeButtonIncome = nullptr;
};

// The block's hit collider: projectiles entering it damage the block.
class LevelEndObjectCollision : public engine::Component {
public:
    LevelEndObject* _levelEndObject = nullptr;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// ---- one row -------------------------------------------------------------------
class LevelEndPart : public engine::Component {
public:
    // Set on the template.
    engine::WorldText* _multiplierTMP = nullptr;
    std::vector<LevelEndObject*> _levelEndObjects;
    engine::Transform* _highScoreTransform = nullptr;
    std::vector<Trellan::TriggerListener*> _triggerListeners; // relay the player

    engine::Transform* HighScoreTransform() const { return _highScoreTransform; }
    void InitData(float count, int index, float moneyGain, LevelEnd* levelEnd, ILevelEndFeverMode* levelEndFeverMode,
                  engine::di::SignalBus* signalBus);
    void Start() override;
    void OnDestroy() override;
    // The fever revive clears the rows the player broke into.
    void DestroyLine();
    void ReActivateTrigger();
    int GetIndex() const { return _index - 1; }
    int Index() const { return _index; }
    float CountValue() const { return _count; }

private:
    struct Listening {
        Trellan::TriggerListener* listener;
        Trellan::EventToken token;
    };
    void Listen(Trellan::TriggerListener* listener);
    void OnReached(Trellan::TriggerListener& listener);

    float _count = 0;
    int _index = 0;
    LevelEnd* _levelEnd = nullptr;
    ILevelEndFeverMode* _levelEndFeverMode = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::Ref<Trellan::TriggerListener> _hitTriggerListener;
    std::vector<Listening> _listening;
    engine::di::Subscriptions _subs;
};

// ---- the rows ------------------------------------------------------------------
class LevelEnd : public engine::Component {
public:
    static constexpr const char* kHighScoreKey = "HighScore";

    // Set on the scene.
    float _zOffset = 6;
    float _zRewardOffset = 6;
    LevelEndSettings _levelEndSettings = LevelEndSettings::Default();
    std::shared_ptr<const engine::Prefab> _rowTemplate;
    engine::GameObject* _rewardArea = nullptr;
    engine::GameObject* _highScore = nullptr; // the best-row marker

    // Optional seams; see the interfaces above.
    ILevelEndFeverMode* _feverMode = nullptr;
    ILevelEndPetRewards* _rewardManager = nullptr;

    void Construct(engine::di::Container& container, PickupLinks injected,
                   engine::di::Optional<ILevelEndFeverMode> feverMode,
                   engine::di::Optional<ILevelEndPetRewards> rewardManager);
    PickupLinks links;
    // The same without a container: the bus it listens to, the container rows are
    // made with (may be null), and the game manager that completes the level.
    // Without a container the rows take `links` (set the wallet there).
    void Bind(engine::di::SignalBus& signalBus, engine::di::Container* container, Trellan::GameManager* gameManager);

    void Awake() override;
    void OnDestroy() override;

    const std::vector<LevelEndPart*>& CreatedLevelEnds() const { return _createdLevelEnds; }
    void CheckHighScore(int index);
    int HighScoreIndex() const { return _highScoreIndex; }
    float CurrentZOffset() const { return _currentZOffset; }

    // The row reached: the fever revive decides, or (none) the level completes.
    void RowReached(int index);

private:
    void OnLevelCreated(const Trellan::OnLevelCreatedSignal& s);
    void Reset();
    void DestroyRows();
    void ShowHighScore();

    std::vector<LevelEndPart*> _createdLevelEnds;
    std::vector<engine::Ref<LevelEndPart>> _createdRefs;
    int _highScoreIndex = -1;
    float _currentZOffset = 0;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Container* _container = nullptr;
    Trellan::GameManager* _gameManager = nullptr;
    engine::di::Subscriptions _subs;
};

// ---- the pet reward area ---------------------------------------------------------
struct LevelEndPetView {
    PetTypes type = PetTypes::None;
    engine::GameObject* view = nullptr;
};

class LevelEndRewardArea : public engine::Component {
public:
    std::vector<LevelEndPetView> _petList; // set on the scene
    ILevelEndPetRewards* _petRewardManager = nullptr;
    IPetClaimPopup* _claimPopUp = nullptr;
    Trellan::Feedback feedback; // the player's arrival buzz

    void Construct(engine::di::Optional<ILevelEndPetRewards> petRewardManager,
                   engine::di::Optional<IPetClaimPopup> claimPopUp, Trellan::Feedback sounds,
                   engine::di::Optional<engine::di::SignalBus> signalBus,
                   engine::di::Optional<Trellan::GameManager> gameManager);
    void Bind(engine::di::SignalBus& signalBus, Trellan::GameManager* gameManager);
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    const LevelEndPetView* ActivePet() const { return _activePet; }

private:
    void OnLevelCreated();

    const LevelEndPetView* _activePet = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    Trellan::GameManager* _gameManager = nullptr;
    engine::di::Subscriptions _subs;
};

} // namespace Game
