/*
 * Pays money for a touched dollar and for an income pop-up, and builds the dollar with its level
 * record. A touch runs Collect, which locks the pickup and shrinks it; the end of the shrink runs
 * Pay, which credits the wallet, fires the signal and destroys the object. The pop-up's owner
 * works out an income, copies it into each pop-up it makes, and the pop-up credits that amount
 * from its own tween sequence. On the owner, Bind must come before Start, because Start finds the
 * upgrade button through the manager that Bind stores.
 */
#include "game/world/money/Money.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/gun/GunSeams.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/components/SceneComponents.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/Signals.h"

namespace Game {

// ---- dollar pickup -------------------------------------------------------------
Money* Money::Factory::Create(const engine::Prefab& prefab, engine::Transform* parent) const {
    engine::GameObject* go = runtime.Instantiate(prefab, parent, container);
    // Null when nothing was instantiated or the built object holds no Money, so callers have to
    // check.
    return go ? go->GetComponentInChildren<Money>(true) : nullptr;
}

void Money::Construct(engine::di::Optional<Trellan::CurrencyManager> currencyManager,
                      engine::di::Optional<engine::di::SignalBus> signalBus, Trellan::Feedback feedback) {
    Bind(currencyManager, signalBus, feedback);
}

void Money::Bind(Trellan::CurrencyManager* currencyManager, engine::di::SignalBus* signalBus, Trellan::Feedback feedback) {
    _currencyManager = currencyManager;
    _signalBus = signalBus;
    _feedback = feedback;
}

void Money::OnTriggerEnter(engine::Collider& other) {
    // Collect does not test IsCollectable itself: a direct call collects even a pickup that
    // ignores touches.
    if (!IsCollectable || !other.CompareTag(Game::GlobalVariables::TagPlayer)) return;
    _feedback.Vibrate(Trellan::HapticType::Light);
    Collect();
}

void Money::Collect() {
    // The player may touch the pickup again (another collider, a re-entry) while it
    // shrinks: it pays once.
    if (_collected) return;
    _collected = true;
    // Ends further touches before they vibrate; _collected above also stops repeated direct calls.
    IsCollectable = false;
    if (_hitParticle) {
        engine::Transform* parent = transform().parent();
        // Moved out to the pickup's parent so that neither the shrink to zero nor the Destroy in
        // Pay takes the effect along. An effect on the pickup's own object cannot be moved out
        // this way and stays.
        if (&_hitParticle->transform() != &transform()) _hitParticle->transform().SetParent(parent, true);
        _hitParticle->Emit(16);
    }
    // The money arrives at the end of the shrink, 0.15 s after the touch; Collected() is already
    // true in between.
    engine::Tweens::Scale(transform(), engine::Vector3(0.f), kShrinkDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { Pay(); });
}

void Money::Pay() {
    if (_currencyManager) _currencyManager->Add(Trellan::CurrencyType::Money, _rewardedMoney);
    // The cast drops the fraction: a reward of 12.75 adds 12.75 to the wallet but is signalled as
    // 12.
    if (_signalBus) _signalBus->Fire(Trellan::MoneyCollectedSignal{int(_rewardedMoney)});
    engine::Tweens::Kill(&transform());
    engine::Destroy(&gameObject());
}

// ---- income pop-up -------------------------------------------------------------
std::string IncomeText(float amount) {
    // Large enough for any finite float: sign, 39 digits, point, two decimals, "+$" and the
    // terminator make 46.
    char buf[48];
    std::snprintf(buf, sizeof buf, "+$%.2f", double(amount));
    return buf;
}

void MoneyCollect::Construct(engine::di::Container& container, engine::di::Optional<engine::di::SignalBus> signalBus,
                             engine::di::Optional<IUpgradeManager> upgradeManager, Trellan::Feedback feedback) {
    Bind(signalBus, upgradeManager, feedback, &container);
}

void MoneyCollect::Bind(engine::di::SignalBus* signalBus, IUpgradeManager* upgradeManager, Trellan::Feedback feedback,
                        engine::di::Container* container) {
    _signalBus = signalBus;
    if (signalBus) _subs.Bind(*signalBus);
    _upgradeManager = upgradeManager;
    _feedback = feedback;
    _container = container;
}

// Looks up the button before the first ReloadIncome, which reads its value. Without a button that
// call still matters: it lifts the income from 0 to the default.
void MoneyCollect::Start() {
    _subs.Add<Trellan::OnDoubleIncomeActivateSignal>(this, &MoneyCollect::DoubleIncome);
    _subs.Add<Trellan::OnLevelCreatedSignal>(this, &MoneyCollect::ReloadIncome);
    _upgradeButtonIncome = _upgradeManager ? _upgradeManager->TryGetButton(UpgradeType::Income) : nullptr;
    if (_upgradeButtonIncome) {
        // The listener holds a raw this and is not removed here, so it carries its own weak
        // pointer to test first. OnDestroy drops the only strong one, and a later upgrade then
        // does nothing.
        std::weak_ptr<bool> alive = _alive;
        _upgradeButtonIncome->AddUpgradedListener([this, alive] {
            if (!alive.expired()) ReloadIncome();
        });
    }
    ReloadIncome();
}

// Rebuilds the income from scratch, which also ends any doubling. With a default of 1 and an
// upgrade value of 2 the income is 3, DoubleIncome makes it 6, and the next upgrade or created
// level recomputes it without the factor.
void MoneyCollect::ReloadIncome() {
    _incomeData = _upgradeButtonIncome ? _upgradeButtonIncome->Value() : 0.f;
    _currentIncome = _incomeData + _incomeDefault;
}

void MoneyCollect::OnDisable() { _subs.Clear(); }
void MoneyCollect::OnDestroy() { _alive.reset(); }

void MoneyCollect::StartCollectAnim(const engine::Vector3& position) {
    _feedback.Vibrate(Trellan::HapticType::Light);
    if (!_collectObject) return;
    engine::GameObject* go = runtime().Instantiate(*_collectObject, nullptr, _container);
    if (!go) return;
    go->transform().SetPosition(position + engine::Vector3(0, 1, 0));
    // Has to be set before the pop-up's Start turns it into text. It is a copy, so a later
    // doubling or reload leaves pop-ups already made unchanged.
    if (auto* pop = go->GetComponentInChildren<MoneyVisualisation>(true)) pop->_gainAmount = _currentIncome;
}

void MoneyVisualisation::Construct(engine::di::Optional<Trellan::CurrencyManager> currencyManager) {
    _currencyManager = currencyManager;
}

// Shrinks for 0.25 s, then rises and grows together for 0.35 s, 0.6 s in all. The fade is a
// separate tween that begins at 0.3 s, just after the rise does.
void MoneyVisualisation::Start() {
    if (_text) _text->SetText(IncomeText(_gainAmount));
    engine::Transform& t = transform();
    // Read once, so both targets are relative to the starting size: from 2 it goes to 1.8 and then
    // to 3, not to 1.5 times 1.8.
    const engine::Vector3 scale = t.lossyScale();
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Scale(t, scale * 0.9f, kShrinkDuration).OnStart([this] {
        if (_currencyManager) _currencyManager->Add(Trellan::CurrencyType::Money, _gainAmount);
    }));
    // Relative, so _toYValue is a height to climb: a pop-up made at y 1.5 with the default 1 ends
    // at 2.5.
    seq.Append(engine::Tweens::MoveY(t, _toYValue, kRiseDuration).SetRelative());
    seq.Join(engine::Tweens::Scale(t, scale * 1.5f, kRiseDuration));
    // Deactivating is what ends the pop-up: OnDisable destroys the object.
    seq.AppendCallback([this] { gameObject().SetActive(false); });
    seq.SetLink(this);
    if (_text) {
        engine::WorldText* text = _text;
        engine::Tweens::To<float>([text] { return text->color.a; }, [text](float a) { text->color.a = a; }, 0.f,
                                  kFadeDuration)
            .SetDelay(kFadeDelay)
            .SetUpdate(true)
            .SetLink(this);
    }
}

void MoneyVisualisation::Update() {
    // Copies the camera's rotation each frame so the text stays parallel to the view; with no
    // camera set it keeps its own rotation.
    if (_camera) transform().SetRotation(_camera->rotation());
}

// Deactivated at the end of its rise: it is not needed again.
void MoneyVisualisation::OnDisable() { engine::Destroy(&gameObject()); }

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(Money)
GR_ROAD_RECORD(MoneySL)

void MoneySL::VisitFields(FieldVisitor& v) {
    v.Float("RewardedMoney", RewardedMoney);
    v.Bool("IsCollectable", IsCollectable);
}
void MoneySL::OnSave() {
    auto [money, collectable] = OnMarker<Game::Money>(Marker()).GetData();
    RewardedMoney = money;
    IsCollectable = collectable;
}
// Replaces the template's 5 and true. The record's own defaults are 0 and false, so fields left
// unfilled give a pickup that ignores the player.
void MoneySL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<Game::Money>(*this, obj).SetData(RewardedMoney, IsCollectable);
}

// ---- the template ----------------------------------------------------------------

namespace {

using namespace parts;

constexpr float kDefaultDollar = 5;

GameObject* BuildDollar(Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("MoneyDollar", parent);
    AddTrigger(*go, {0.9f, 1.f, 0.6f}, {0, 0.5f, 0}, Game::GlobalVariables::TagMoney);
    GameObject* bill = Part(s, &go->transform(), "Bill", BuiltinMesh::Cube, {0.8f, 0.45f, 0.06f},
                            Material({0.25f, 0.8f, 0.3f, 1.f}, {0.05f, 0.25f, 0.05f, 1.f}), {0, 0.6f, 0});
    // Only the bill spins, and the sign with it; the trigger box on the root keeps its facing.
    auto* spin = bill->AddComponent<Trellan::Rotator>();
    spin->_yForceDirection = 90;
    Label(s, &bill->transform(), "Sign", {0, 0, -0.05f}, 0.35f, {0.95f, 1.f, 0.9f, 1.f}, "$");
    auto* money = go->AddComponent<Money>();
    money->SetData(kDefaultDollar, true);
    // A separate child, because Collect can only detach an effect that is not on the pickup's own
    // object.
    GameObject* fx = s.CreateObject("CollectFx", &go->transform());
    fx->transform().SetLocalPosition({0, 0.6f, 0});
    auto* burst = fx->AddComponent<engine::ParticleBurst>();
    burst->settings.color = {0.3f, 1.f, 0.4f, 1.f};
    money->_hitParticle = burst;
    return go;
}

} // namespace

std::shared_ptr<const engine::Prefab> MoneyDollarTemplate() {
    // Made on the first call and shared by later ones; it holds the build function, not a built
    // dollar.
    static const auto prefab = std::make_shared<const engine::Prefab>(engine::Prefab{"MoneyDollar", BuildDollar});
    return prefab;
}

GameObject* BuildMoneyDollar(Scene& s, Transform* parent, const RoadKind&) { return BuildDollar(s, parent); }

} // namespace Game
