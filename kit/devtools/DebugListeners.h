#pragma once
// Developer tools of the game scene that hear the debug options or the keyboard:
// the colour listeners (road, conveyor, sky), the run shortcuts (Left Control + X
// completes, Left Control + C fails) and the wallet's inspector actions.
#include <array>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/components/Event.h"
#include "kit/shell/Signals.h"
#include "kit/shell/Types.h"

namespace engine {
class MaterialAsset;
class MeshRenderer;
} // namespace engine

namespace Trellan {

class CurrencyManager;
class EvolveManager;
struct EvolveData;
struct EvolveValue;
class GameManager;
class LevelManager;

// Hears T from creation to destruction.
template <class T>
class SRListener : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus) {
        signalBus_.Bind(signalBus);
        signalBus_.template Add<T>(this, &SRListener::Relay);
    }
    void OnDestroy() override { signalBus_.Clear(); }

    virtual void OnSignal(const T& signal) = 0;
    virtual void OnAwake() {}

private:
    void Relay(const T& signal) { OnSignal(signal); }
    engine::di::Subscriptions signalBus_;
};

// Materials are shared: every object drawn with them changes too. A renderer without
// a shared material is left alone.
class SRConveyorListener : public SRListener<SRChangeConveyorSignal> {
public:
    void OnSignal(const SRChangeConveyorSignal& signal) override;

    // The main renderer's two materials: 0 the side, 1 the floor.
    std::array<engine::Ref<engine::MeshRenderer>, 2> _mainRenderer;
    std::shared_ptr<engine::MaterialAsset> _floorMaterial;
    std::shared_ptr<engine::MaterialAsset> _sideMaterial;
};

class SRRoadListener : public SRListener<SRChangeRoadSignal> {
public:
    void OnSignal(const SRChangeRoadSignal& signal) override;

    engine::Ref<engine::MeshRenderer> _mainRenderer;
    engine::Ref<engine::MeshRenderer> _sideRenderer1;
    engine::Ref<engine::MeshRenderer> _sideRenderer2;
};

// Hands the colour to the scene's sky owner, which alone sets the sky; without one
// the signal changes nothing.
class SRSkyboxListener : public SRListener<SRChangeSkyboxSignal> {
public:
    void OnSignal(const SRChangeSkyboxSignal& signal) override;

    // The sky owner's colour setter (set on the object).
    std::function<void(engine::Color)> _setSkyColor;
};

// Left Control + X asks the game manager to complete the run, Left Control + C to
// fail it; its own state rules decide whether that happens.
class GameManagerListener : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, GameManager& gameManager, LevelManager& levelManager);
    void Update() override;
    void LateUpdate() override { CheckInput(); }

    void CheckInput();
    void GameCompleted();
    void GameFailed();

    GameState _gameState = GameState::Start;

private:
    engine::di::SignalBus* _signalBus = nullptr;
    GameManager* _gameManager = nullptr;
};

// Mirrors the experience model for an inspector and drives it: no game code calls it.
class EvolveManagerListener : public engine::Component {
public:
    void Construct(EvolveManager& evolveManager, EvolveData& evolveData);
    void OnEnable() override;
    void OnDisable() override;

    void UpdateCurrentExp();
    void OnEvolvedMax(const EvolveValue& value, bool isSave);
    void AddExpPoint(float expPoint, bool isSave);
    void RemoveExpPoint(float expPoint, bool isSave);
    void AddUpgradeExpPoint();
    float currentExp() const { return _currentExp; }

private:
    size_t _evolveValues = 0; // steps in the data
    float _currentExp = 0;
    EvolveData* _evolveData = nullptr;
    EvolveManager* _evolveManager = nullptr;
    EventLinks _eventLinks;
};

class MoneyManagerListener : public engine::Component {
public:
    void Construct(CurrencyManager& currencyManager) { _currencyManager = &currencyManager; }
    void AddMoney(float value);
    void RemoveMoney(float value);

private:
    CurrencyManager* _currencyManager = nullptr;
};

} // namespace Trellan
