#pragma once
// The stairs behind a stairs gate: the power of every projectile that changes the
// gate's value builds steps; at the foot the player rides up the built steps, and a
// complete stairs opens a raised way with pickups (created under the holder).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/gates/Gate.h"
#include "kit/components/Event.h"
#include "kit/components/TriggerListener.h"

namespace engine::di {
class Container;
}
namespace Trellan {
class TriggerListener;
}

namespace Game {

class PlayerManager;

class StairsController : public engine::Component {
public:
    static constexpr float kRise = 0.7f;
    static constexpr float kRiseDuration = 0.2f;
    static constexpr float kCenterDuration = 0.5f;
    static constexpr float kStepDelay = 0.15f;
    static constexpr float kStepPopDuration = 0.2f;
    static constexpr float kFinishDropDuration = 1.f;

    // Template setup.
    engine::GameObject* _way = nullptr;
    Trellan::TriggerListener* _startListener = nullptr;
    Trellan::TriggerListener* _finishListener = nullptr;
    std::vector<engine::Transform*> _steps; // bottom first

    void Construct(engine::di::Optional<PlayerManager> playerManager);
    // Without a container: the player's transform and its steering component.
    void SetPlayer(engine::Transform* player, engine::Component* steering) {
        _player.Reset(player);
        _steering.Reset(steering);
    }

    void Awake() override { Subscribe(); }
    void Start() override;
    void OnDestroy() override;

    void Reset();
    void AddProgress(float progress);

    // The holder object's transform, or the stairs' own when the template set none.
    engine::Transform& CollectableHolderTransform() const {
        engine::GameObject* holder = _collectableHolder.Get();
        return holder ? holder->transform() : transform();
    }
    void SetCollectableHolder(engine::GameObject* holder) { _collectableHolder.Reset(holder); }
    void SetGate(Gate* gate) { _gate.Reset(gate); }
    Gate* gate() const { return _gate.Get(); }

    int CurrentStep() const { return _currentStep; }
    float Progress() const { return _progress; }
    float Threshold() const { return _threshold; }
    bool Interacted() const { return _interacted; }
    int StepCount() const { return int(_steps.size()); }
    bool Complete() const { return _currentStep >= StepCount() - 1; }

private:
    void Subscribe();
    void UnlockStep(int index, float delay);
    void StartStep();
    void FinishStep();
    bool ResolvePlayer(engine::Transform*& player, engine::Component*& steering);

    engine::Ref<Gate> _gate;
    engine::Ref<engine::GameObject> _collectableHolder;
    float _threshold = 0;
    float _progress = 0;
    int _currentStep = -1;
    bool _interacted = false;
    PlayerManager* _playerManager = nullptr;
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::Component> _steering;
    Trellan::EventLinks _eventLinks; // the listeners and the gate may outlive the stairs for a frame
};

} // namespace Game
