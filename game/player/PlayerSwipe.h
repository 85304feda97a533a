#pragma once
// Steering: the horizontal drag moves a target x, the player glides towards it
// inside the road's limits, and the gun (and the pet) tilt with the drag.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerTuning.h"
#include "kit/shell/Signals.h"

namespace Game {

class PlayerInput;

class PlayerSwipe : public engine::Component {
public:
    static constexpr float kLaneAngleDuration = 0.2f;

    void Construct(engine::di::SignalBus& signalBus) { _subs.Bind(signalBus); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void CheckInputState(const Trellan::OnPlayerInputStateSignal& signal);
    void OnReset();
    void OnDestroy() override {
        _gunRotateTween.Kill();
        _petRotateTween.Kill();
    }

    // Scene values.
    void SetSwipeData(const PlayerSwipeData& data) { _swipeData = data; }
    const PlayerSwipeData& SwipeData() const { return _swipeData; }
    // A new gun or pet drops the tilt kept on the old one.
    void SetGunTransform(engine::Transform* gun) {
        if (gun != _gunTransform) _gunRotateTween.Kill();
        _gunTransform = gun;
    }
    void SetPetTransform(engine::Transform* pet) {
        if (pet != _petTransform) _petRotateTween.Kill();
        _petTransform = pet;
    }
    float Target() const { return _swipeFinal.x; }

private:
    engine::Vector2 Pointer() const;
    void Hold();
    void PetFollow(float gunX, float petX);
    void TiltBack();
    void TiltTo(float angle);

    PlayerSwipeData _swipeData;
    engine::Transform* _gunTransform = nullptr;
    engine::Transform* _petTransform = nullptr;
    engine::di::Subscriptions _subs;
    engine::Vector3 _delta{0};
    engine::Vector3 _lastPos{0};
    engine::Vector3 _swipeFinal{0};
    float _lastFramePosX = 0;
    float _moveFactorX = 0;
    float _laneAngleDuration = kLaneAngleDuration;
    engine::TweenHandle _gunRotateTween;
    engine::TweenHandle _petRotateTween;
    float _petInitXPos = 0;
    bool _onRightEdge = false;
    PlayerInput* _input = nullptr;
};

} // namespace Game
