#pragma once
// The guns in the player's hands: each hand holds one gun model per era and shows
// the one the year keeper asks for (a short shrink of the old model, the player's
// evolve spin, the new muzzle handed to the shooter after a real-time hand-over);
// the capacity controller switches the second and third hands on as each level is
// created; the gold controller swaps every hand's gun for a golden one, for a set
// time or for good.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerFeedbacks.h"
#include "game/player/gun/GunSeams.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/feedback/Feedback.h"

namespace engine {
class ParticleBurst;
class Transform;
} // namespace engine

namespace Game {

class PlayerManager;
class GunEvolveController;

// One gun model.
class Gun : public engine::Component {
public:
    engine::GameObject* GunObj = nullptr;
    PlayerShooterSO GunShooterVariables;
    engine::Transform* CreatePoint = nullptr;
    engine::ParticleBurst* ParticleSystem = nullptr;
    engine::Transform* CharmPoint = nullptr;

    // The running shrink of a swap, so showing the gun again stops it first.
    engine::TweenHandle _hideTween;
    // The model's scale before that shrink, given back when it ends.
    engine::Vector3 _shownScale{1};
};

// What a hand's charm does when its gun changes; no charms bound: nothing.
class IHandCharm {
public:
    virtual ~IHandCharm() = default;
    virtual void ActivateCharm() = 0;
};

class GunController : public engine::Component {
public:
    // Scene values.
    std::vector<Gun*> _gunList;
    IHandCharm* _charmController = nullptr;
    float _moveXVal = 0;
    bool _mainGun = false, _doubleGun = false, _tripleGun = false;
    float _moveSeconds = 0.35f;
    float _shrinkSeconds = 0.35f;
    float _handOverSeconds = 0.1f;
    // Where a new run puts the hand back.
    engine::Vector3 _restPosition{0};

    void Construct(engine::di::SignalBus& signalBus, engine::di::Optional<PlayerManager> playerManager,
                   engine::di::Optional<IEquippedCharmSource> charms, Trellan::Feedback feedback);
    // The same without a container; any of the three may be absent.
    void Bind(engine::di::SignalBus& signalBus, PlayerManager* playerManager, IEquippedCharmSource* charms,
              Trellan::Feedback feedback = {});
    void SetShooter(PlayerShooter* shooter) { _shooter = shooter; }

    void Start() override;
    void OnEnable() override { ActivateCharm(); }
    void OnDestroy() override { _subs.Clear(); }

    // `announce` off: no spin and no sound (the first gun shown as the scene starts,
    // which replaces nothing).
    void ActivateGun(int index, bool announce = true);
    int GetActivateGunIndex(int index);
    void SetActiveness(bool val);
    bool Activeness() const { return _activeness; }
    Gun* ActiveGun() const { return _activeGun.Get(); }

    void MoveOnX();
    // Back to the rest position, the shown gun hidden and forgotten. Run by the year
    // keeper before it shows the new run's guns.
    void ResetGuns();
    void OnGold();
    void ActivateCharm();

private:
    void HandOver();

    engine::Ref<Gun> _activeGun;
    bool _maxHandActivated = false;
    bool _activeness = true;
    engine::TweenHandle _moveTween;
    PlayerShooter* _shooter = nullptr;
    PlayerManager* _playerManager = nullptr;
    IEquippedCharmSource* _progressiveRewardManager = nullptr;
    Trellan::Feedback _feedback;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

// Switches both extra hands on at every level creation.
class GunCapacityController : public engine::Component {
public:
    // Scene value: with it off only gates and boosts switch the extra hands on.
    bool _handsOnAtLevelCreation = true;

    void Construct(engine::di::SignalBus& signalBus) { Bind(signalBus, nullptr); }
    void Bind(engine::di::SignalBus& signalBus, GunEvolveController* evolve);
    void SetEvolveController(GunEvolveController* evolve) { _evolve = evolve; }
    void OnDestroy() override { _subs.Clear(); }

private:
    void OnLevelCreated();
    void OnDoubleGun();
    void OnTripleGun();

    GunEvolveController* _evolve = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

class GoldGunController : public engine::Component, public IFeedbackGuns {
public:
    // Scene values.
    float _goldTime = 8.f;
    std::array<IHandCharm*, 3> _charmControllers{};
    Gun* _mainGun = nullptr;
    Gun* _secondGun = nullptr;
    Gun* _thirdGun = nullptr;
    // The hands, for the feedback's spin of the guns shown.
    std::array<GunController*, 3> _hands{};

    void Construct(engine::di::SignalBus& signalBus) { Bind(signalBus, nullptr); }
    void Bind(engine::di::SignalBus& signalBus, PlayerShooter* shooter);
    void SetShooter(PlayerShooter* shooter) { _playerShooter = shooter; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ActivateGold(bool isInfinite);
    void DisableGold();
    // A new run: a timed gold gun ends the way its timer would end it (the end
    // signal, so the magazine and the year keeper hear it); pending ends are dropped.
    void Reset();
    void DoubleGun();
    void TripleGun();
    void ActivateCharm();
    // Fires a timed gold gun, as a gold gate does.
    void Goldd();

    bool GoldActiveness() const { return _goldActiveness; }
    bool IsInfinite() const { return _isInfinite; }
    Gun* GoldenGunMain() const { return _mainGun; }
    Gun* GoldenGunSecond() const { return _secondGun; }
    Gun* GoldenGunThird() const { return _thirdGun; }

    // IFeedbackGuns
    bool GoldActive() const override { return _goldActiveness; }
    std::array<engine::Transform*, 3> ActiveGuns() const override;
    std::array<engine::Transform*, 3> GoldenGuns() const override;

private:
    void OnGoldSignal(const Trellan::OnGoldActivateSignal& s) { ActivateGold(s.IsInfinite); }
    void ActivateDoubleGold();
    void ActivateTripleGold();
    void CancelPendingEnds();

    bool _doubleGun = false, _tripleGun = false;
    bool _goldActiveness = false, _isInfinite = false;
    PlayerShooter* _playerShooter = nullptr;
    static constexpr size_t kPendingEndsRoom = 8;
    std::vector<engine::TweenHandle> _pendingEnds;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs, _enabledSubs;
};

} // namespace Game
