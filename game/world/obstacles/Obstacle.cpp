#include "game/world/obstacles/Obstacle.h"

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/IHit.h"
#include "kit/shell/Signals.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/obstacles/MovingObstacleMace.h"

namespace Game {

void ApplyObstacleRule(const PickupLinks& links) {
    if (PlayerBase* player = links.Player()) player->ChangeState(PlayerStates::Obstacle);
    links.AddGunYears(-1);
}

void Obstacle::Start() {
    _startScale = transform().localScale();
    if (Game::Moveable* mover = _moveable.Get()) mover->SetEnabled(_canMove);
}

void Obstacle::OnDestroy() { _scaleTween.Kill(); }

void Obstacle::PlayHitParticle(engine::Vector3 at) {
    if (!_hitParticle) return;
    _hitParticle->transform().SetPosition(at);
    _hitParticle->Emit(12);
}

void Obstacle::RemoveHealth() {
    if (_dead) return;
    _obstacleHealth -= 1;
    // A fresh shake each contact, from the resting scale, so shakes never stack.
    if (_scaleTween.IsActive()) {
        _scaleTween.Kill();
        transform().SetLocalScale(_startScale);
    }
    _scaleTween = engine::Tweens::ShakeScale(transform(), kShakeDuration, kShakeStrength, kShakeVibrato,
                                             kShakeRandomness, true)
                      .SetEase(engine::Ease::Linear)
                      .SetLink(this);
    if (_obstacleHealth > 0) return;
    _dead = true;
    engine::Tweens::KillInChildren(transform());
    if (engine::ParticleBurst* particle = _hitParticle) {
        // The burst outlives the obstacle by a second so its last puff shows.
        engine::GameObject& fx = particle->gameObject();
        fx.transform().SetParent(transform().parent(), true);
        _hitParticle = nullptr;
        engine::Runtime* rt = &gameObject().scene().runtime();
        engine::Async::Delay(&fx, kParticleLife, [rt, &fx] { rt->Destroy(&fx); });
    }
    gameObject().scene().runtime().Destroy(&gameObject());
}

// ---- collision -----------------------------------------------------------------

Obstacle* ObstacleCollision::Obstacle() {
    if (Game::Obstacle* o = _obstacle.Get()) return o;
    _obstacle.Reset(gameObject().GetComponentInParent<Game::Obstacle>(true));
    return _obstacle.Get();
}

void ObstacleCollision::Start() { Obstacle(); }

void ObstacleCollision::OnTriggerEnter(engine::Collider& other) {
    Game::Obstacle* obstacle = Obstacle();
    if (!obstacle) return;
    const engine::Collider* own = gameObject().GetComponent<engine::Collider>();
    if (other.CompareTag(GlobalVariables::TagPlayer)) {
        links.VibrateLight();
        ApplyObstacleRule(links);
        // The point is taken before the health goes: the last contact destroys it.
        const engine::Vector3 at = own ? other.ClosestPoint(own->transform().position()) : other.transform().position();
        obstacle->RemoveHealth();
        obstacle->PlayHitParticle(at);
        if (links.signalBus) links.signalBus->Fire<Trellan::ObstacleHitSignal>();
        return;
    }
    if (!other.CompareTag(GlobalVariables::TagShooterObject)) return;
    IProjectile* p = other.GetComponent<IProjectile>();
    if (!p || !p->GetIsShotted()) return;
    const engine::Vector3 at = own ? own->ClosestPoint(other.transform().position()) : other.transform().position();
    p->Destroy();
    obstacle->PlayHitParticle(at);
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

// A moving mace is an obstacle too; it is written as its own kind.
bool CarriesStandingObstacle(const GameObject& g);
bool CarriesStandingObstacle(const GameObject& g) {
    return g.GetComponent<Obstacle>() && !g.GetComponent<MovingObstacleMace>();
}
GR_ROAD_FAMILY(Obstacles, Obstacle, ObstacleType)
GR_ROAD_VARIANT(Obstacle_Hammer, ObstacleTypes::Hammer)
GR_ROAD_VARIANT(Obstacle_Tolvek, ObstacleTypes::Tolvek)
GR_ROAD_VARIANT(Obstacle_Guillotine, ObstacleTypes::Guillotine)
GR_ROAD_VARIANT(Obstacle_Mace, ObstacleTypes::Mace)
GR_ROAD_VARIANT(Obstacle_PressMachine, ObstacleTypes::PressMachine)
GR_ROAD_VARIANT(Obstacle_Saw, ObstacleTypes::Saw)
GR_ROAD_VARIANT(Obstacle_Saw2, ObstacleTypes::Saw2)
GR_ROAD_VARIANT(Obstacle_Spike, ObstacleTypes::Spike)
GR_ROAD_VARIANT(Obstacle_Weight, ObstacleTypes::Weight)
GR_ROAD_VARIANT(Obstacle_WreckingBall, ObstacleTypes::WreckingBall)
GR_ROAD_RECORD(ObstacleSL)

void ObstacleSL::VisitFields(FieldVisitor& v) {
    v.Int("Health", Health);
    v.Bool("CanMove", CanMove);
    v.Point("MoveableEndPosition", MoveableEndPosition);
    v.Float("MoveableSpeed", MoveableSpeed);
    v.Float("MoveableDistance", MoveableDistance);
}
void ObstacleSL::OnSave() {
    ObstacleData d = OnMarker<Obstacle>(Marker()).GetData();
    Health = d.health;
    CanMove = d.canMove;
    SaveMoveable(d.moveable, MoveableEndPosition, MoveableSpeed, MoveableDistance);
}
void ObstacleSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    Obstacle& o = OnBuilt<Obstacle>(*this, obj);
    o.SetData(Health, CanMove);
    LoadMoveable(o.Moveable(), MoveableEndPosition, MoveableSpeed, MoveableDistance);
}

} // namespace Game
