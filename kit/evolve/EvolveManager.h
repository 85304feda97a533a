#pragma once
// The kit's experience model: an experience total climbing through a list of steps
// (each with a cumulative threshold and an icon), a step and a level counter, a max
// state entered at the SECOND-TO-LAST step's threshold, a downgrade when experience
// falls below the previous step's threshold, the bar that shows it and the evolve
// items (one scene object per step, the current one shown, each granting its shooter
// bonuses once). Everything is saved in the save store under the keys below.
//
// Nothing in play feeds it (its obstacle signal is never fired); the developer tools
// reach it. Its state is loaded again when a run ends, which drops unsaved changes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Container.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"
#include "kit/components/Event.h"
#include "kit/shell/Signals.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace Trellan {

class SaveManager;

namespace EvolveKeys {
inline constexpr std::string_view Exp = "Exp";
inline constexpr std::string_view EvolveLevel = "EvolveLevel";
inline constexpr std::string_view EvolveIndex = "EvolveIndex";
inline constexpr std::string_view EvolveMax = "EvolveMax";
inline constexpr std::string_view ActiveEvolveItemIndex = "ActiveEvolveItemIndex";
} // namespace EvolveKeys

struct EvolveValue {
    engine::SpriteHandle Icon;
    float ExpPoint = 0;        // cumulative experience at which the step completes
    float DifferenceValue = 0; // the step's span
    std::string Level, Difference, Ratio;
};

// Settings asset. At least two steps (the max check reads the second-to-last one).
struct EvolveData {
    std::vector<EvolveValue> EvolveValues;
    float ObstacleDamage = 0;
    int EvolveUpgradeButtonPerClick = 1;
    // Fills each step's derived fields from the thresholds (authoring time).
    void LoadData();
};

class EvolveBar;

// Listeners of one of the manager's events, each given (step, isSave).
using EvolveEvent = Event<const EvolveValue&, bool>;

class EvolveManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<EvolveData, SaveManager, engine::di::SignalBus>;
    static constexpr float kBarSeconds = 0.15f;

    EvolveManager(EvolveData& evolveData, SaveManager& saveManager, engine::di::SignalBus& signalBus);
    ~EvolveManager() override;

    void Initialize() override;
    void Dispose() override;

    void AddExpPoint(float expPoint, bool isSave);
    void RemoveExpPoint(float expPoint, bool isSave);
    void AddUpgradeExpPoint();

    void LoadData(bool isResetted);
    void UpdateData();
    // A run ended: the saved state again, the running animation dropped with the rest.
    void EvolveReset();
    void SetEvolveBar(EvolveBar* bar) { _evolveBar = engine::Ref<EvolveBar>(bar); }
    const EvolveValue& GetCurrentEvolveValue() const { return _evolveData->EvolveValues[size_t(_evolveIndex)]; }

    const EvolveData& evolveData() const { return *_evolveData; }
    const EvolveValue& CurrentEvolveValue() const { return GetCurrentEvolveValue(); }
    float CurrentExp() const { return _currentExp; }
    bool IsMax() const { return _isMax; }
    int EvolveLevelCount() const { return _evolveLevel; }
    int EvolveIndex() const { return _evolveIndex; }
    float ShownExp() const { return _exp; }
    float ValueDifferent() const { return _valueDifferent; }

    EvolveEvent OnEvolved, OnEvolvedDowngrade, OnEvolvedMax;

private:
    void OnObstacleHit();
    void UpdateEvolve(bool isSave, bool isDowngrade);
    void CheckEvolve(bool isSave, bool isDowngrade);
    void CheckMax(bool isSave);
    void Evolve(bool isSave, bool isDowngrade);
    void EvolveComplete(bool isSave);
    void NextEvolveValue(bool isSave);
    void DowngradeComplete(bool isSave);
    void EnableMax(bool isSave, bool isInvoke);
    void DisableMax(bool isSave);
    float PreviousThreshold() const;

    int _evolveLevel = 1;
    float _evolveUpgradeButtonRate = 1;
    float _exp = 0;
    float _currentExp = 0;
    int _evolveIndex = 0;
    float _valueDifferent = 0;
    bool _isMax = false;
    bool _isMaxControl = false;
    EvolveData* _evolveData;
    engine::Ref<EvolveBar> _evolveBar;
    SaveManager* _saveManager;
    engine::di::Subscriptions _subs;
    engine::TweenHandle _tween;
};

// The game's own steps until an authored asset replaces them.
EvolveData DefaultEvolveData();

// The bar: fill, the next step's icon, the current icon and the "MAX" label.
class EvolveBar : public engine::Component {
public:
    void Construct(EvolveManager& evolveManager);

    void InitEvolveBar();
    void EnableMax();
    void DisableMax();
    void UpdateFillAmount(float startValue, float targetValue, float currentValue);
    void UpdateEvolveIcon(int evolveIndex, const std::vector<EvolveValue>& evolveValues, bool isDowngrade);
    void NextEvolve();
    void AddScaleEffect(engine::Transform* scaleTransform);

    float FillAmount() const { return _fill; }
    bool MaxShown() const { return _max; }
    const std::string& MaxText() const { return _maxText; }
    engine::SpriteHandle NextIcon() const { return _nextIcon; }
    engine::SpriteHandle CurrentIcon() const { return _currentIcon; }
    void SetCurrentIcon(engine::SpriteHandle icon);

    engine::ui::Image* _fillImage = nullptr;
    engine::ui::Image* _evolveIconImage = nullptr;
    engine::ui::Image* _currentIconImage = nullptr;
    engine::ui::Text* _maxTMPText = nullptr;
    engine::Transform* _targetTransform = nullptr;

private:
    void SetFill(float fill);
    EvolveManager* _evolveManager = nullptr;
    float _fill = 0;
    bool _max = false;
    std::string _maxText;
    engine::SpriteHandle _nextIcon, _currentIcon;
};

struct EvolveItemValue {
    float Speed = 0, Power = 0, Range = 0;
    bool IsAdded = false;
};

class EvolveItem : public engine::Component {
public:
    EvolveItemValue _evolveItemValue;
    EvolveItemValue& evolveItemValue() { return _evolveItemValue; }
};

// Shows the active step's item and grants its bonuses once.
class Evolver : public engine::Component {
public:
    static constexpr float kGrantDelay = 0.25f;
    void Construct(EvolveManager& evolveManager, SaveManager& saveManager, engine::di::SignalBus& signalBus);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Init() { Start(); }
    void SetEvolve();
    int ActiveIndex() const { return _activeEvolveItemIndex; }

    std::vector<EvolveItem*> _evolveItems;
    engine::ui::Text* _evolveTMPText = nullptr;

private:
    void Grant();
    void StepUp(bool isSave);
    void StepDown(bool isSave);
    void PlayLabel();

    int _activeEvolveItemIndex = 0;
    engine::Vector3 _evolveTMPTextStartPosition{0}, _evolveTMPTextStartScale{1};
    engine::Sequence _evolveTMPTween;
    EvolveManager* _evolveManager = nullptr;
    SaveManager* _saveManager = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    EventLinks _eventLinks;
};

} // namespace Trellan
