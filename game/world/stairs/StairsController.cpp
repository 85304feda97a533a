/*
 * Turns the power of gate hits into stair steps and carries the player up them. Reset hides the
 * steps and derives from the gate's value how much power one step costs; AddProgress then spends
 * incoming power and pops steps in from the bottom. The start trigger switches steering off and
 * runs the climb. An unfinished stairs drops the player and returns steering itself, while a
 * complete one leaves both to the finish trigger.
 */
#include "game/world/stairs/StairsController.h"

#include "engine/di/Container.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSwipe.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void StairsController::Construct(engine::di::Optional<PlayerManager> playerManager) {
    _playerManager = playerManager;
}

void StairsController::Subscribe() {
    // Awake and Start both call this; once links exist the second call must not add them again, or
    // each hit would count twice.
    if (!_eventLinks.empty()) return;
    Gate* gate = _gate.Get();
    if (_startListener)
        _eventLinks.Add(_startListener, _startListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider&) { StartStep(); });
    if (_finishListener)
        _eventLinks.Add(_finishListener, _finishListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider&) { FinishStep(); });
    if (gate) _eventLinks.Add(gate, gate->OnValueChanged, [this](float power) { AddProgress(power); });
}

void StairsController::Start() {
    Subscribe();
    Reset();
}

void StairsController::OnDestroy() { _eventLinks.Clear(); }

void StairsController::Reset() {
    if (_way) _way->SetActive(false);
    if (engine::GameObject* holder = _collectableHolder.Get()) holder->SetActive(false);
    _currentStep = -1;
    _progress = 0;
    const Gate* gate = _gate.Get();
    // With no steps or no gate the cost is 0, which also avoids dividing by zero.
    _threshold = _steps.empty() || !gate ? 0.f : gate->Value() / float(_steps.size());
    for (engine::Transform* step : _steps) {
        if (!step) continue;
        step->SetLocalScale(engine::Vector3(0.f));
        step->gameObject().SetActive(false);
    }
}

void StairsController::UnlockStep(int index, float delay) {
    if (index < 0 || index >= StepCount() || !_steps[size_t(index)]) return;
    engine::Transform& step = *_steps[size_t(index)];
    // The step is active at once but stays at the zero scale set by Reset until its delay has
    // passed.
    step.gameObject().SetActive(true);
    engine::Tweens::Scale(step, engine::Vector3(1.f), kStepPopDuration).SetEase(engine::Ease::OutBack).SetDelay(delay);
}

void StairsController::AddProgress(float progress) {
    _interacted = true;
    if (Complete()) return;
    // Leftover power carries over to the next hit. With a gate value of 100 and 5 steps a step
    // costs 20, so a hit of 50 unlocks step 0 at once and step 1 after 0.15 s, and keeps 10.
    _progress += progress;
    if (_progress >= _threshold) {
        _progress -= _threshold;
        ++_currentStep;
        UnlockStep(_currentStep, 0);
        float delay = 0;
        while (_progress >= _threshold && !Complete()) {
            _progress -= _threshold;
            ++_currentStep;
            delay += kStepDelay;
            UnlockStep(_currentStep, delay);
        }
    }
    if (Complete()) {
        if (Gate* gate = _gate.Get()) gate->SetTriggered();
        if (_way) _way->SetActive(true);
        if (engine::GameObject* holder = _collectableHolder.Get()) holder->SetActive(true);
    }
}

bool StairsController::ResolvePlayer(engine::Transform*& player, engine::Component*& steering) {
    // A player already set or found earlier is kept; the manager is asked only while there is
    // none. Steering may be null even when this returns true.
    if (!_player.Get() && _playerManager)
        if (PlayerBase* p = _playerManager->Player()) {
            _player.Reset(&p->transform());
            _steering.Reset(p->PlayerSwipe());
        }
    player = _player.Get();
    steering = _steering.Get();
    return player != nullptr;
}

void StairsController::StartStep() {
    if (_startListener) _startListener->gameObject().SetActive(false);
    // The index counts from 0, so a ride needs at least two built steps.
    if (_currentStep <= 0 || !_interacted) return;
    engine::Transform* player = nullptr;
    engine::Component* steering = nullptr;
    if (!ResolvePlayer(player, steering)) return;
    if (steering) steering->SetEnabled(false);
    engine::Tweens::MoveX(*player, transform().position().x, kCenterDuration);
    engine::Sequence seq = engine::Tweens::NewSequence();
    auto rise = [player] {
        return engine::Tweens::MoveY(*player, kRise, kRiseDuration).SetRelative().SetEase(engine::Ease::InOutBack);
    };
    for (int i = 0; i < _currentStep; ++i) seq.Append(rise());
    // With 5 steps and index 2, the player rises three times 0.7, to 2.1 above the start, then
    // falls to y 0 in 2/5 = 0.4 s.
    if (!Complete()) {
        seq.Append(rise());
        seq.Append(engine::Tweens::MoveY(*player, 0, float(_currentStep) / float(StepCount()))
                       .SetEase(engine::Ease::InBack));
        // The callback runs after the ride, when the steering component may be gone, so it holds a
        // Ref and checks it.
        engine::Ref<engine::Component> steer(steering);
        seq.AppendCallback([steer] {
            if (engine::Component* s = steer.Get()) s->SetEnabled(true);
        });
    }
    seq.SetLink(this);
}

void StairsController::FinishStep() {
    if (_finishListener) _finishListener->gameObject().SetActive(false);
    if (!_interacted) return;
    engine::Transform* player = nullptr;
    engine::Component* steering = nullptr;
    if (!ResolvePlayer(player, steering)) return;
    engine::Ref<engine::Component> steer(steering);
    engine::Tweens::MoveY(*player, 0, kFinishDropDuration).SetEase(engine::Ease::InBack).OnComplete([steer] {
        if (engine::Component* s = steer.Get()) s->SetEnabled(true);
    });
}

} // namespace Game
