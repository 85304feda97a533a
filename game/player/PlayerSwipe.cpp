/*
 * Steers the player from the input phases. Down records the pointer, each Hold turns the movement
 * since then into a shift of the target x and glides the transform towards it, and Up levels the
 * tilt. The glide runs only during Hold, so a release can leave the player short of the target,
 * which is kept for the next drag.
 */
#include "game/player/PlayerSwipe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/player/PlayerInput.h"

namespace Game {

using namespace Trellan;
using engine::Tweens;
using engine::Vector3;

void PlayerSwipe::Start() {
    _input = gameObject().GetComponent<PlayerInput>();
    if (_petTransform) _petInitXPos = _petTransform->position().x;
}

void PlayerSwipe::OnEnable() {
    // Enabling twice must not subscribe twice; OnDisable empties the list, which lets the next
    // enable fill it again.
    if (!_subs.empty()) return;
    _subs.Add<OnPlayerInputStateSignal>(this, &PlayerSwipe::CheckInputState);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &PlayerSwipe::OnReset);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &PlayerSwipe::OnReset);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &PlayerSwipe::OnReset);
    _subs.Add<SROptionsLoadLevelSignal>(this, &PlayerSwipe::OnReset);
}

void PlayerSwipe::OnDisable() { _subs.Clear(); }

engine::Vector2 PlayerSwipe::Pointer() const {
    return _input ? _input->PointerPosition() : runtime().Service<engine::Input>().mousePosition();
}

void PlayerSwipe::CheckInputState(const OnPlayerInputStateSignal& signal) {
    switch (signal.PlayerInputState) {
    case PlayerInputState::Down: {
        const engine::Vector2 p = Pointer();
        // Without this fresh start the first Hold would count the distance from the previous
        // drag's end as movement.
        _lastPos = Vector3(p, 0);
        _lastFramePosX = p.x;
        break;
    }
    case PlayerInputState::Hold: Hold(); break;
    case PlayerInputState::Up:
        TiltBack();
        _moveFactorX = 0;
        break;
    case PlayerInputState::None: break;
    }
}

void PlayerSwipe::Hold() {
    const engine::Vector2 lo_hi = _swipeData.XMinMaxValue;
    engine::Transform& t = transform();
    const Vector3 p0 = t.position();
    const float x0 = p0.x;
    const engine::Vector2 pointer = Pointer();
    // The pet may ride under the player: remember where it stood before the glide.
    const float petX = _petTransform ? _petTransform->position().x : 0.f;

    _moveFactorX = pointer.x - _lastFramePosX;
    _lastFramePosX = pointer.x;

    // The pixel movement is already per frame, so the constant fixed step only scales it: at a
    // step of 0.02 s and speed 0.5, 100 pixels move the target by 1 unit.
    _swipeFinal.x += runtime().time().fixedDeltaTime * _swipeData.LaneSwipeSpeed * _moveFactorX;
    // Limiting the target itself means a drag past the edge stores no excess to undo on the way
    // back.
    _swipeFinal.x = std::clamp(_swipeFinal.x, lo_hi.x, lo_hi.y);

    // At speed 8 and a 1/60 s frame, k is about 0.13 of the remaining distance; the cap of 1 stops
    // a long frame from overshooting.
    const float k = std::clamp(_swipeData.LaneSmoothSpeed * runtime().time().deltaTime, 0.f, 1.f);
    const float x = std::clamp(x0 + (_swipeFinal.x - x0) * k, lo_hi.x, lo_hi.y);
    t.SetPosition({x, p0.y, p0.z});

    PetFollow(x, petX);

    if (!_swipeData.IsRotate) return;
    _delta = Vector3(pointer, 0) - _lastPos;
    _lastPos = Vector3(pointer, 0);
    if (_delta.x == 0) {
        TiltBack();
        return;
    }
    // The root exceeds 0.2 once the pointer has moved more than 0.04 pixels. Near the edge, beyond
    // 1.6 with a limit of 1.85, the tilt keeps its last goal.
    if (!(std::sqrt(glm::length(_delta)) > 0.2f) || std::fabs(x0) > lo_hi.y - 0.25f) return;
    // With sensitivity 0.5 and lane angle 5, 4 pixels to the right give -10 degrees, and 20 pixels
    // give -50, cut to -30.
    const float angle = std::clamp(-_moveFactorX * _swipeData.Sensitivity * _swipeData.LaneAngle,
                                   _swipeData.RotationAngle.x, _swipeData.RotationAngle.y);
    TiltTo(angle);
}

void PlayerSwipe::TiltBack() { TiltTo(0); }

// Each call starts the tilt again from where it stands, as a fresh tween would; the
// tweens are kept and retargeted because this runs every frame of a swipe.
void PlayerSwipe::TiltTo(float angle) {
    const auto tilt = [&](engine::Transform* t, engine::TweenHandle& tween) {
        if (!t) return;
        if (tween.IsActive()) tween.ChangeEndValue({0, 0, angle});
        else tween = Tweens::LocalRotate(*t, {0, 0, angle}, _laneAngleDuration).SetAutoKill(false);
    };
    tilt(_gunTransform, _gunRotateTween);
    tilt(_petTransform, _petRotateTween);
}

// Takes the x just set rather than reading it back: the world position comes back
// through a matrix and would miss the exact limit.
void PlayerSwipe::PetFollow(float gunX, float petX) {
    if (!_petTransform) return;
    const engine::Vector2 lo_hi = _swipeData.XMinMaxValue;
    Vector3 pet = _petTransform->position();
    // Undoes the shift the pet got from riding under the player, so the branches below start from
    // its old x.
    pet.x = petX;
    if (_onRightEdge) {
        if (gunX == lo_hi.y) pet.x = lo_hi.y;
        else _onRightEdge = false;
    } else {
        // With a start x of -0.9 and limits of 1.85 either way, a gun at 1 puts the pet at 0.1,
        // and a gun at -1.85 puts it at -2.75.
        pet.x = std::min(std::max(gunX + _petInitXPos, _petInitXPos + lo_hi.x), lo_hi.y);
    }
    _petTransform->SetPosition(pet);
    if (gunX == lo_hi.y) _onRightEdge = true;
}

void PlayerSwipe::OnReset() {
    _lastFramePosX = 0;
    _moveFactorX = 0;
    _swipeFinal = Vector3(0);
    _delta = Vector3(0);
    _lastPos = Vector3(0);
    if (_gunTransform) {
        // A tween left running would overwrite the rotation set next.
        _gunRotateTween.Kill();
        _gunTransform->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
}

} // namespace Game
