#include "game/world/gates/Gate.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/IHit.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/movers/Moveable.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/components/Collision.h"
#include "kit/components/SceneComponents.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using Game::GlobalVariables;

engine::Transform& LevelRootFor(Trellan::LevelManager* levelManager, engine::Transform& self) {
    if (levelManager)
        if (engine::GameObject* root = levelManager->GetActiveLevelGameObject()) return root->transform();
    return *self.root();
}

std::string GateValueText(GateType type, float value) {
    const long long shown = std::llround(value);
    char buf[32];
    if (type != GateType::Stairs && value > 0) std::snprintf(buf, sizeof buf, "+%lld", shown);
    else std::snprintf(buf, sizeof buf, "%lld", shown);
    return buf;
}

// ---- lock bar ------------------------------------------------------------------
void GateLockBar::SetFillAmount(float amount) {
    _amount = std::clamp(amount, 0.f, 1.f);
    if (!_fill) return;
    engine::Vector3 s = _fill->localScale();
    _fill->SetLocalScale({_amount, s.y, s.z});
}

// ---- gate ----------------------------------------------------------------------
Moveable* Gate::ParentMoveable() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Moveable>() : nullptr;
}

void Gate::Construct(engine::di::Container& container) {
    _container = &container;
    _signalBus = container.TryResolve<engine::di::SignalBus>();
    _playerManager = container.TryResolve<PlayerManager>();
    _levelManager = container.TryResolve<Trellan::LevelManager>();
    _playerShooter = container.TryResolve<PlayerShooter>();
    _upgradeDataChecker = container.TryResolve<UpgradeDataChecker>();
    _feedback = Trellan::Feedback::From(container);
}

void Gate::Bind(engine::di::SignalBus* signalBus, PlayerShooter* playerShooter, UpgradeDataChecker* upgradeDataChecker,
                engine::di::Container* container) {
    _signalBus = signalBus;
    _playerShooter = playerShooter;
    _upgradeDataChecker = upgradeDataChecker;
    _container = container;
    if (container) _feedback = Trellan::Feedback::From(*container);
}

PlayerShooter* Gate::Shooter() {
    if (!_playerShooter && _playerManager)
        if (PlayerBase* player = _playerManager->Player()) _playerShooter = player->PlayerShooter();
    return _playerShooter;
}

UpgradeDataChecker* Gate::Checker() {
    if (!_upgradeDataChecker)
        if (PlayerShooter* shooter = Shooter()) _upgradeDataChecker = shooter->_upgradeDataChecker;
    return _upgradeDataChecker;
}

void Gate::SetData(const GateData& data) {
    _gateType = data.GateType;
    const bool valueGate = _gateType == Game::GateType::Fire_Rate || _gateType == Game::GateType::Fire_Range;
    if (valueGate || _gateType == Game::GateType::Stairs) _value = data.Value;
    if (valueGate) _multiplierValue = data.MultiplierValue;
    if (data.Lock) {
        Lock = true;
        _lockType = data.LockType;
        _lockCount = data.LockCount;
    }
    if (data.MoveableActiveness && data.MoveableVariables) {
        transform().SetPosition(ToVector(data.GateModelPosition));
        if (Moveable* mover = ParentMoveable()) {
            mover->SetEnabled(true);
            mover->SetMoveableType(data.MoveableVariables->MoveableType);
            mover->SetEndPosition(ToVector(data.MoveableVariables->EndPosition));
        }
    }
}

void Gate::Start() {
    if (Lock) CreateLocks();
    _gateLockCounter = int(_gateLocks.size()) - 1;
    engine::Transform* parent = transform().parent();
    _startScale = parent ? parent->localScale() : transform().localScale();
    _collider = gameObject().GetComponent<engine::Collider>();
    if (Lock && _hpProgressFill) {
        _hpProgressFill->gameObject().SetActive(true);
        _lockObjectCount = int(_gateLocks.size());
        _hpProgressFill->SetFillAmount(1);
    } else if (_hpProgressFill) {
        _hpProgressFill->gameObject().SetActive(false);
    }
    RefreshLook();
    if (_multiplierTMPText && _gateType != Game::GateType::Stairs)
        _multiplierTMPText->SetText(std::to_string(_multiplierValue));
}

void Gate::CreateLocks() {
    _gateLocks.clear();
    const engine::Prefab* prefab = _gateShotSetter ? _gateShotSetter->GetLockGameObject(_lockType) : nullptr;
    if (!prefab) return;
    engine::Transform* parent = _lockTransform ? _lockTransform : &transform();
    GateLockSetter* set = GateLockSetter::Factory{runtime(), _container}.Create(*prefab, parent);
    if (!set) return;
    set->SetLockCount(_lockCount);
    _gateLocks = set->GetLocks();
    if (!_container)
        for (GateLock* piece : _gateLocks) piece->SetLevelManager(_levelManager);
}

void Gate::RefreshLook() {
    using T = Game::GateType;
    if (_gateType == T::None || _gateType == T::Fire_Rate || _gateType == T::Fire_Range) {
        const bool green = _value >= 0;
        if (_gateModelRenderer) {
            const auto& m = green ? _greenMaterial : _redMaterial;
            if (m) _gateModelRenderer->SetSharedMaterial(m);
        }
        if (_gateShotSetter) {
            const auto& m = green ? _greenBorderMaterial : _redBorderMaterial;
            if (m) _gateShotSetter->ChangeMaterial(m);
        }
    }
    if (_valueTMPText) {
        const bool switchGate = int(_gateType) >= 3 && int(_gateType) <= 6;
        _valueTMPText->SetText(switchGate ? std::string() : GateValueText(_gateType, _value));
    }
}

void Gate::AddGateValue(float value, engine::Vector3 pos) {
    if (_hitParticle) {
        _hitParticle->transform().SetPosition(pos);
        _hitParticle->Emit(12);
    }
    if (engine::Transform* parent = transform().parent()) {
        if (_scaleTween.IsActive()) {
            _scaleTween.Kill();
            parent->SetLocalScale(_startScale);
        }
        _scaleTween = engine::Tweens::ShakeScale(*parent, _duration * 0.5f, kShakeStrength, kShakeVibrato,
                                                 kShakeRandomness, true)
                          .SetEase(engine::Ease::Linear);
    }
    if (Lock && _gateLockCounter >= 0) {
        KnockOffLock();
        return;
    }
    using T = Game::GateType;
    if (_gateType == T::Double_Shoot || _gateType == T::Triple_Shoot || _gateType == T::Double_Gun ||
        _gateType == T::Gold_Gun)
        return;
    _value += float(_multiplierValue) * value;
    if (_gateType == T::Stairs && _value < 0) _value = 0;
    RefreshLook();
    OnValueChanged.Invoke(value);
}

void Gate::KnockOffLock() {
    if (_hitParticle) _hitParticle->Emit(12);
    if (_gateLockCounter < int(_gateLocks.size())) {
        GateLock* piece = _gateLocks[size_t(_gateLockCounter)];
        _gateLocks.erase(_gateLocks.begin() + _gateLockCounter);
        if (piece) piece->Throw();
    }
    if (_hpProgressFill && _lockObjectCount > 0)
        _hpProgressFill->SetFillAmount(float(_gateLockCounter) / float(_lockObjectCount));
    --_gateLockCounter;
    if (_gateLockCounter < 0 && _hpProgressFill)
        Trellan::RunnerUtilities::DisableScale(_hpProgressFill->gameObject(), kRemoveDuration);
}

void Gate::SetTriggered() {
    if ((Lock && _gateLockCounter >= 0) || _isTriggered) return;
    ApplyPassEffect();
    _isTriggered = true;
    engine::Transform* parent = transform().parent();
    engine::GameObject& removed =
        _gateType == Game::GateType::Stairs || !parent ? gameObject() : parent->gameObject();
    Trellan::RunnerUtilities::DisableScale(removed, kRemoveDuration);
}

void Gate::ApplyPassEffect() {
    using T = Game::GateType;
    auto announce = [this] {
        if (_signalBus)
            _signalBus->Fire(Trellan::GateValueTransferSignal{_titleTMPText ? _titleTMPText->text() : std::string(), _value});
    };
    switch (_gateType) {
    case T::None:
    case T::Stairs: break;
    case T::Fire_Rate:
        announce();
        if (_value > 0)
            if (UpgradeDataChecker* c = Checker())
                c->AddGateFireRate(std::min(_value, float(GlobalVariables::FireRateGateMaximumValue)) /
                                   float(GlobalVariables::FireRateDivider));
        break;
    case T::Fire_Range:
        announce();
        if (_value > 0)
            if (UpgradeDataChecker* c = Checker())
                c->AddGateRange(std::min(_value, float(GlobalVariables::FireRangeGateMaximumValue)) /
                                float(GlobalVariables::FireRangeDivider));
        break;
    case T::Double_Shoot:
        if (PlayerShooter* s = Shooter()) s->ChangeShootType(PlayerShooterType::Double);
        break;
    case T::Triple_Shoot:
        if (PlayerShooter* s = Shooter()) s->ChangeShootType(PlayerShooterType::Triple);
        break;
    case T::Double_Gun:
        if (PlayerShooter* s = Shooter()) s->ActivateDouble();
        break;
    case T::Gold_Gun:
        if (_signalBus) _signalBus->Fire(Trellan::OnGoldActivateSignal{false});
        break;
    }
}

void Gate::DisableGate() {
    if (!_collider) _collider = gameObject().GetComponent<engine::Collider>();
    if (_collider) _collider->SetEnabled(false);
    _isTriggered = true;
}

// ---- trigger -------------------------------------------------------------------
namespace {
bool IsProjectileTag(const engine::Collider& c) {
    return c.CompareTag(GlobalVariables::TagShooterObject) || c.CompareTag(GlobalVariables::TagMultipliedProjectile);
}
} // namespace

void GateCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_gate) _gate = gameObject().GetComponent<Gate>();
    Gate* gate = _gate;
    if (!gate) return;
    if (other.CompareTag(GlobalVariables::TagPlayer)) {
        if (!gate->GetInteractable()) return;
        gate->Feedback().Vibrate(Trellan::HapticType::Light);
        gate->SetTriggered();
        Interaction.Invoke();
        return;
    }
    if (!IsProjectileTag(other)) return;
    IProjectile* p = other.GetComponent<IProjectile>();
    if (!p || p->GetIsTriggered() || !gate->GetInteractable()) return;
    p->SetIsTriggered(true);
    gate->Feedback().Vibrate(Trellan::HapticType::Light);
    gate->AddGateValue(p->GetPower(), other.transform().position());
    gate->Feedback().Play(Trellan::AudioClipType::GateHit);
    p->Destroy();
}

// ---- template parts ------------------------------------------------------------
void GateShotSetter::ChangeMaterial(const std::shared_ptr<engine::MaterialAsset>& material) {
    if (_borderMesh) _borderMesh->SetSharedMaterial(material);
    if (_headerMesh) _headerMesh->SetSharedMaterial(material);
    if (_yearMesh) _yearMesh->SetSharedMaterial(material);
}

const engine::Prefab* GateShotSetter::GetLockGameObject(Game::GateLockTypes type) const {
    for (const LockObject& o : _lockObjects)
        if (o.Type == type) return o.LockSetter.get();
    return nullptr;
}

GateLockSetter* GateLockSetter::Factory::Create(const engine::Prefab& prefab, engine::Transform* parent) const {
    engine::GameObject* go = runtime.Instantiate(prefab, parent, container);
    return go ? go->GetComponent<GateLockSetter>() : nullptr;
}

void GateLockSetter::SetLockCount(int count) {
    const size_t keep = size_t(std::min(std::max(count, 0), int(_lockObjects.size())));
    while (_lockObjects.size() > keep) {
        if (GateLock* piece = _lockObjects.back()) piece->gameObject().SetActive(false);
        _lockObjects.pop_back();
    }
}

// ---- lock piece ----------------------------------------------------------------
void GateLock::Construct(engine::di::Container& container) {
    _levelManager = container.TryResolve<Trellan::LevelManager>();
}

void GateLock::Throw() {
    const uint32_t throwNumber = ++_throws;
    _thrown = true;
    engine::GameObject& bodyObject = _rbody ? _rbody->gameObject() : gameObject();
    bodyObject.transform().SetParent(&LevelRootFor(_levelManager, transform()), true);
    if (_rbody) {
        _rbody->isKinematic = false;
        _rbody->useGravity = true;
    }
    if (_collider) _collider->isTrigger = false;
    if (_rbody) {
        engine::Random& random = runtime().Service<engine::Random>();
        _rbody->AddForce({random.Range(_xForceRange.x, _xForceRange.y) * _forcePower,
                          random.Range(_yForceRange.x, _yForceRange.y) * _forcePower,
                          random.Range(_zForceRange.x, _zForceRange.y) * _forcePower},
                         engine::ForceMode::Force);
    }
    if (_rotator) _rotator->IsDisable = false;
    engine::Async::Delay(this, kLifeAfterThrow, [this, throwNumber] {
        if (throwNumber == _throws) Trellan::RunnerUtilities::DisableScale(gameObject(), Gate::kRemoveDuration);
    });
}

void GateLock::OnCollisionEnter(const Trellan::Collision& collision) {
    if (_rotator && collision.gameObject && collision.gameObject->CompareTag(GlobalVariables::TagRoad))
        _rotator->IsDisable = true;
}

void GateLock::OnDisable() { ++_throws; }

// ---- decals --------------------------------------------------------------------
void GateDecalController::HitPos(const engine::Vector3& pos) {
    if (_sprites.empty()) return;
    if (_index >= int(_sprites.size())) _index = 0;
    if (engine::GameObject* decal = _sprites[size_t(_index)]) {
        decal->transform().SetPosition(pos);
        if (!decal->activeSelf()) decal->SetActive(true);
    }
    _index = (_index + 1) % int(_sprites.size());
}

void GatePortalCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_gateBulletDecalController || !IsProjectileTag(other)) return;
    if (!other.GetComponent<IProjectile>()) return;
    _gateBulletDecalController->HitPos(other.transform().position());
}

// ---- money changer -------------------------------------------------------------
void GateMoneyChanger::Construct(engine::di::Container& container) {
    Bind(container.TryResolve<engine::di::SignalBus>(), container.TryResolve<Trellan::LevelManager>());
}

void GateMoneyChanger::Bind(engine::di::SignalBus* signalBus, Trellan::LevelManager* levelManager) {
    _subs.Unbind();
    _subs.Bind(signalBus);
    _signalBus = signalBus;
    _levelManager = levelManager;
    if (isActiveAndEnabled()) OnEnable();
}

void GateMoneyChanger::OnEnable() {
    if (!_subs.empty()) return;
    _subs.Add<Trellan::OnDoubleGunActivateSignal>(this, &GateMoneyChanger::ChangeToMoney);
    _subs.Add<Trellan::TripleGunActivateSignal>(this, &GateMoneyChanger::ChangeToMoney);
}
void GateMoneyChanger::OnDisable() { _subs.Clear(); }

void GateMoneyChanger::ChangeToMoney() {
    if (engine::GameObject* money = _moneyTransform) {
        money->SetActive(true);
        money->transform().SetParent(&LevelRootFor(_levelManager, transform()), true);
        _moneyTransform = nullptr; // it lives with the level from now on
    }
    gameObject().SetActive(false);
}

} // namespace Game
