/*
 * Runs the thief through its life in a level: it waits, runs off once the player comes near,
 * spills money as it is shot and shrinks away when it dies. Hits and the player's touch both end
 * in ChangeState, which fires the animation trigger or starts the death; ThiefMovement calls the
 * same method when the run starts and ends. The two components hold pointers to each other, set by
 * the template builder at the end. The level record has to fill in both before Start, since the
 * hit points and the stock of dollars are taken from those numbers.
 */
#include "game/world/enemies/ThiefController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/enemies/EnemyTemplates.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/money/Money.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void ThiefAnimationController::SetTriggerIdle() const {
    if (_animator) _animator->SetTrigger("Idle");
}
void ThiefAnimationController::SetTriggerDeath() const {
    if (_animator) _animator->SetTrigger("Death");
}
void ThiefAnimationController::SetTriggerRun() const {
    if (_animator) _animator->SetTrigger("Run");
}

// The dollars are made here and switched off, so that a burst of hits mostly needs to switch
// objects on rather than build them.
void ThiefController::Start() {
    _currentHP = _totalHit;
    if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? 1.f : 0.f);
    // A stock that is already filled is left alone, so a repeated Start adds no second one.
    if (_money && *_money && _moneyDropFrequence > 0 && _totalHit > 0 && _readyMoney.empty()) {
        // Twice what its hit points drop: a hit counts its whole power, and a dying thief still spills.
        const int count = std::min(2 * (_totalHit / _moneyDropFrequence) + 4, 256);
        engine::Transform* root = links.LevelRoot(*this);
        const Money::Factory factory{runtime(), links.container};
        _readyMoney.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (Money* money = factory.Create(*_money, root)) {
                money->gameObject().SetActive(false);
                _readyMoney.emplace_back(&money->gameObject());
            }
    }
}

void ThiefController::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(GlobalVariables::TagPlayer)) return;
    links.VibrateLight();
    if (_thiefState != ThiefStates::Death) ChangeState(ThiefStates::Death);
}

// Runs in full for a dying thief too: the bar stays at 0, the money still drops and the last
// ChangeState returns at once because the state is already Death.
void ThiefController::Hit(float power, engine::Vector3 pos) {
    links.BulletHit();
    PlayBurstAt(_hitParticle, pos);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    _currentHP = std::clamp(_currentHP - WholeDamage(power), 0, std::max(_totalHit, 0));
    if (_hpProgressFill) _hpProgressFill->SetFillAmount(_totalHit > 0 ? float(_currentHP) / float(_totalHit) : 0.f);
    // The whole part of the power counts, not limited by the hit points left; a
    // frequency of 0 (or less) drops nothing.
    if (_moneyDropFrequence > 0) {
        // Converting NaN, infinity or a huge float to int is undefined, so those are turned into 0
        // or cut to a million first. The fraction is dropped: 7.8 counts as 7.
        const int whole = int(std::clamp(std::trunc(std::isfinite(power) ? power : 0.f), -1e6f, 1e6f));
        const int total = whole + _remaining;
        const int drops = total / _moneyDropFrequence;
        // Damage short of a whole dollar is carried to the next hit. With a frequency of 3 and 2
        // left over, a power of 7 makes 9, which drops 3 dollars and carries 0.
        _remaining = NonNegativeMod(total, _moneyDropFrequence);
        for (int i = 0; i < drops; ++i) DropMoney();
    }
    if (_currentHP <= 0) ChangeState(ThiefStates::Death);
}

void ThiefController::ChangeState(ThiefStates state) {
    if (state == _thiefState) return;
    // The state is stored before the action runs, so a call for the same state from inside the
    // action ends at the first line.
    _thiefState = state;
    switch (state) {
    case ThiefStates::Idle: _thiefAnimationController.SetTriggerIdle(); break;
    case ThiefStates::Run: _thiefAnimationController.SetTriggerRun(); break;
    case ThiefStates::Death: Die(); break;
    case ThiefStates::Undefined: break;
    }
}

// The flag guards against a second death, since ChangeState lets a thief leave Death, for example
// when a run reports its arrival. Stopping the run lets the body shrink where it was hit.
void ThiefController::Die() {
    if (_dead) return;
    _dead = true;
    _thiefAnimationController.SetTriggerDeath();
    if (_thiefMovement) _thiefMovement->KillMove();
    DestroyScale(gameObject(), kShrinkTime);
}

void ThiefController::DropMoney() {
    if (!_money || !*_money) return;
    Money* money = nullptr;
    // The index moves forward past each entry it tries, so a stocked dollar is handed out once and
    // one destroyed in the meantime is skipped. When the stock runs out, a new dollar is made
    // below.
    while (!money && _nextReady < _readyMoney.size())
        if (engine::GameObject* ready = _readyMoney[_nextReady++].Get()) {
            ready->SetActive(true);
            money = ready->GetComponent<Money>();
        }
    if (!money) money = Money::Factory{runtime(), links.container}.Create(*_money, links.LevelRoot(*this));
    if (!money) return;
    ++_dropped;
    engine::Transform& t = money->transform();
    // The scale is multiplied, not set, so the dollar keeps its template's proportions. As a
    // dollar is dropped once, the factor does not build up.
    t.SetLocalScale(t.localScale() * kDropScale);
    t.SetPosition(_moneyDropPoint ? _moneyDropPoint->position() : transform().position());
    engine::Random& random = runtime().Service<engine::Random>();
    // The landing point is measured from the thief, not from the drop point, and always lies 0.5
    // to 2 behind it on z, at a fixed height of 0.13.
    const engine::Vector3 at = transform().position();
    const float a = float(random.Range(-2, 2)); // -2 .. 1
    const float dz = random.Range(-2.f, -0.5f);
    engine::Tweens::Jump(t, {at.x + a, 0.13f, at.z + dz}, 2.f, 1, 0.6f).SetEase(engine::Ease::OutBounce);
}

// ---- movement ------------------------------------------------------------------
void ThiefMovement::Update() {
    // Once the player has been in range this returns early for good, so the distance is no longer
    // measured.
    if (!links.InGame() || _playerIsInRange) return;
    PlayerBase* player = links.Player();
    if (!player) return;
    const PlayerShooter* shooter = player->PlayerShooter();
    const engine::Vector3 from = shooter ? shooter->transform().position() : player->transform().position();
    _playerDistance = glm::length(from - transform().position());
    if (_playerDistance > _distance) return;
    // Set before Run, so a run that is refused, as for a dead thief or one of another type, is not
    // tried again next frame.
    _playerIsInRange = true;
    Run();
}

void ThiefMovement::Run() {
    if (!_thief || _thief->ThiefType() != ThiefTypes::Run || _started) return;
    if (_thief->ThiefState() == ThiefStates::Death) return;
    _started = true;
    // Written as a negation so that NaN is refused as well. _started is already set, which also
    // blocks a later attempt.
    if (!(_speed > 0)) {
        // A run that would never end: the thief stays where it stands.
        WarnRecord("ThiefSL", *this, "MoveSpeed is not positive; the thief does not run");
        return;
    }
    _thief->ChangeState(ThiefStates::Run);
    transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
    const engine::Vector3 p = transform().position();
    // The end point mixes two measures: x is a world coordinate, z is an offset from where the
    // thief stands, and y is kept. From (1, 0, 40) an end position of (-2, 5, 10) leads to (-2, 0,
    // 50).
    const engine::Vector3 to{_endPosition.x, p.y, p.z + _endPosition.z};
    _moveTween = engine::Tweens::Move(transform(), to, _speed)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([this] {
                         if (_thief) _thief->ChangeState(ThiefStates::Idle);
                         // The turn goes to the model alone; the root, with its trigger and hit
                         // point bar, keeps its rotation.
                         if (_characterTransform) _characterTransform->SetLocalEulerAngles({0, -180.f, 0});
                     });
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(ThiefController)
GR_ROAD_RECORD(ThiefSL)

void ThiefSL::VisitFields(FieldVisitor& v) {
    v.Int("TotalHit", TotalHit);
    v.Int("MoneyDropFrequence", MoneyDropFrequence);
    v.Point("MoveEndPosition", MoveEndPosition);
    v.Float("MoveSpeed", MoveSpeed);
    v.Float("MoveDistance", MoveDistance);
}
void ThiefSL::OnSave() {
    GameObject& marker = Marker();
    auto [totalHit, drop] = OnMarker<ThiefController>(marker).GetData();
    TotalHit = totalHit;
    MoneyDropFrequence = drop;
    ThiefMovementData m = OnMarker<ThiefMovement>(marker).GetData();
    MoveEndPosition = m.endPosition;
    MoveSpeed = m.speed;
    MoveDistance = m.distance;
}
// Hands back the values OnSave reads, to the same two components. The thief's type is not in the
// record; it comes from the template.
void ThiefSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ThiefController>(*this, obj).SetData(TotalHit, MoneyDropFrequence);
    OnBuilt<ThiefMovement>(*this, obj).SetData(MoveEndPosition, MoveSpeed, MoveDistance);
}

// ---- the template ----------------------------------------------------------------
// The thief: a purple runner with a green money bag.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kThiefColor{0.5f, 0.25f, 0.7f, 1.f};
const Color kBagColor{0.3f, 0.75f, 0.35f, 1.f};

} // namespace

GameObject* BuildThief(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "Thief");
    go->SetTag(std::string(Tags::TagThief));
    AddStandingTrigger(*go, {0.8f, 1.7f, 0.8f});
    auto* thief = go->AddComponent<ThiefController>();
    auto* move = go->AddComponent<ThiefMovement>();
    // A runner of six parts under the model, which turns round when it arrives.
    GameObject* model = Node(s, &go->transform(), "Model");
    GameObject* body = Node(s, &model->transform(), "Body");
    AddMesh(*body, BuiltinMesh::Capsule, {0.55f, 0.4f, 0.45f}, kThiefColor, {0, 1.f, 0}); // 0.8 m tall
    AddMesh(*body, BuiltinMesh::Sphere, {0.5f, 0.55f, 0.4f}, kBagColor, {0, 1.05f, 0.36f});
    GameObject* head = Part(s, &model->transform(), "Head", BuiltinMesh::Sphere, Vector3(0.38f),
                            Material(Shade(kThiefColor, 0.5f)), {0, 1.58f, 0});
    // Takes the top of the limb and hangs the box below it. A leg with its top at 0.65 and a
    // height of 0.65 gets its centre at 0.325, so the foot rests on the ground.
    auto limb = [&](const char* name, Vector3 size, float x, float top) {
        return Part(s, &model->transform(), name, BuiltinMesh::Cube, size, Material(Shade(kThiefColor, 0.75f)),
                    {x, top - size.y * 0.5f, 0});
    };
    GameObject* legL = limb("LegL", {0.2f, 0.65f, 0.22f}, -0.13f, 0.65f);
    GameObject* legR = limb("LegR", {0.2f, 0.65f, 0.22f}, 0.13f, 0.65f);
    GameObject* armL = limb("ArmL", {0.14f, 0.55f, 0.14f}, -0.36f, 1.3f);
    GameObject* armR = limb("ArmR", {0.14f, 0.55f, 0.14f}, 0.36f, 1.3f);
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(ThiefClips());
    thief->_thiefAnimationController._animator = animator;
    auto* pose = go->AddComponent<EnemyPose>();
    pose->_animator = animator;
    pose->_hip = {0, 0.65f, 0};
    pose->AddPart(PoseRole::Body, body, {0, 0.65f, 0});
    pose->AddPart(PoseRole::Head, head, {0, 1.4f, 0});
    // The points given for the limbs repeat the tops used above, 0.65 for the legs and 1.3 for the
    // arms, so change both together.
    pose->AddPart(PoseRole::LegL, legL, {-0.13f, 0.65f, 0});
    pose->AddPart(PoseRole::LegR, legR, {0.13f, 0.65f, 0});
    pose->AddPart(PoseRole::ArmL, armL, {-0.36f, 1.3f, 0});
    pose->AddPart(PoseRole::ArmR, armR, {0.36f, 1.3f, 0});
    GameObject* drop = Node(s, &go->transform(), "MoneyDropPoint", {0, 1.f, 0.4f});
    thief->_moneyDropPoint = &drop->transform();
    thief->_money = MoneyDollarTemplate();
    thief->_thiefMovement = move;
    thief->_hpProgressFill = HealthBar(s, &go->transform(), {0, 2.f, 0}, 0.8f, {0.9f, 0.8f, 0.2f, 1.f});
    thief->_hitParticle = AddBurst(s, &go->transform(), kThiefColor, "Hit");
    // Run starts for this type alone; with another type the thief would notice the player and stay
    // put.
    thief->SetThiefType(ThiefTypes::Run);
    move->_thief = thief;
    move->_characterTransform = &model->transform();
    return go;
}

} // namespace Game
