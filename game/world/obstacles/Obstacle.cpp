/*
 * Lets an obstacle wear down under player contacts and swallow shots, and builds, saves and loads
 * it. A trigger contact enters at the collision component, which finds the obstacle at or above
 * it, then either applies the player penalty and takes one health, or destroys the shot. The
 * health count, the mover and the burst live on the obstacle, so its colliders can share them.
 * Loading fills in health and the move flag before the start, because the start hands that flag to
 * the mover.
 */
#include "game/world/obstacles/Obstacle.h"

#include <string>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/IHit.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadTemplates.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "kit/shell/Signals.h"

namespace Game {

// The state change needs a player and is skipped without one; the gun year is asked for either
// way.
void ApplyObstacleRule(const PickupLinks& links) {
    if (PlayerBase* player = links.Player()) player->ChangeState(PlayerStates::Obstacle);
    links.AddGunYears(-1);
}

// The scale at this moment becomes the resting scale that later shakes return to, so a template or
// record must have sized the obstacle by now. SetData only stores the move flag; this is where it
// reaches the mover.
void Obstacle::Start() {
    _startScale = transform().localScale();
    if (Game::Moveable* mover = _moveable.Get()) mover->SetEnabled(_canMove);
}

// The shake writes to this transform, so it must not run on once the obstacle is gone.
void Obstacle::OnDestroy() { _scaleTween.Kill(); }

void Obstacle::PlayHitParticle(engine::Vector3 at) {
    if (!_hitParticle) return;
    _hitParticle->transform().SetPosition(at);
    _hitParticle->Emit(12);
}

// With health 2 the first contact leaves 1 and only shakes; the second leaves 0 and removes the
// obstacle. A health of 0 from the record goes to -1 and so also ends at the first contact. After
// that the dead flag turns further calls away, so the removal runs once.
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
        // Destroying the obstacle takes its children along, so the burst moves up to the
        // obstacle's own parent and keeps its world placement.
        fx.transform().SetParent(transform().parent(), true);
        _hitParticle = nullptr;
        // The delayed call runs after the obstacle is gone, so it captures the runtime and the
        // burst's object, not this. The delay is tied to the burst for the same reason.
        engine::Runtime* rt = &gameObject().scene().runtime();
        engine::Async::Delay(&fx, kParticleLife, [rt, &fx] { rt->Destroy(&fx); });
    }
    gameObject().scene().runtime().Destroy(&gameObject());
}

// ---- collision -----------------------------------------------------------------

Obstacle* ObstacleCollision::Obstacle() {
    // The found obstacle is kept, and looked up again whenever the reference reads null. The
    // search goes up the parents, so a collider may sit on a child of the obstacle.
    if (Game::Obstacle* o = _obstacle.Get()) return o;
    _obstacle.Reset(gameObject().GetComponentInParent<Game::Obstacle>(true));
    return _obstacle.Get();
}

void ObstacleCollision::Start() { Obstacle(); }

// Two tags matter here, the player's and the shots'; a collider with neither is ignored. Without
// an obstacle nothing happens, not even the penalty.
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
    // Carrying the tag is not enough: the object must also be a projectile that reports it has
    // been shot, or it passes untouched.
    if (!p || !p->GetIsShotted()) return;
    // Here the point lies on the obstacle's own collider, while for the player it lies on the
    // player's. It is read before the shot is destroyed, because the shot's transform is needed
    // for it.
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
// The mace derives from Obstacle, so the first test alone would claim it for this record kind as
// well.
bool CarriesStandingObstacle(const GameObject& g) {
    return g.GetComponent<Obstacle>() && !g.GetComponent<MovingObstacleMace>();
}
// Slower and None have enum values but no variant in this list. A new kind needs its variant here
// and its look in ObstacleLook, or it falls to that function's default.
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
// The obstacle's type is not among the record's fields; it comes with the template the variant
// names.
void ObstacleSL::OnSave() {
    ObstacleData d = OnMarker<Obstacle>(Marker()).GetData();
    // The obstacle keeps a single count, so a save after contacts writes what is left of it, not
    // the starting value.
    Health = d.health;
    CanMove = d.canMove;
    SaveMoveable(d.moveable, MoveableEndPosition, MoveableSpeed, MoveableDistance);
}
void ObstacleSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    Obstacle& o = OnBuilt<Obstacle>(*this, obj);
    o.SetData(Health, CanMove);
    LoadMoveable(o.Moveable(), MoveableEndPosition, MoveableSpeed, MoveableDistance);
}

// ---- the template ----------------------------------------------------------------
// A grey body with a red hazard cap; the saws spin their blade.

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

// An obstacle's mesh and size by its type.
Look ObstacleLook(ObstacleTypes type) {
    // The default also takes None and Slower, so an unlisted type still gets a body.
    switch (type) {
    case ObstacleTypes::Hammer: return {BuiltinMesh::Cube, kObstacleColor, {1.f, 2.f, 1.f}};
    case ObstacleTypes::Tolvek: return {BuiltinMesh::Cylinder, kObstacleColor, {1.2f, 1.2f, 1.2f}};
    case ObstacleTypes::Guillotine: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 0.3f, 0.3f}};
    case ObstacleTypes::Mace: return {BuiltinMesh::Sphere, kObstacleColor, {1.f, 1.f, 1.f}};
    case ObstacleTypes::PressMachine: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 1.f, 2.f}};
    case ObstacleTypes::Saw: return {BuiltinMesh::Gear, kObstacleColor, {1.5f, 0.2f, 1.5f}};
    case ObstacleTypes::Saw2: return {BuiltinMesh::Gear, kObstacleColor, {2.f, 0.2f, 2.f}};
    case ObstacleTypes::Spike: return {BuiltinMesh::Cube, kObstacleColor, {2.f, 0.3f, 1.f}};
    case ObstacleTypes::Weight: return {BuiltinMesh::Cube, kObstacleColor, {1.2f, 1.2f, 1.2f}};
    default: return {BuiltinMesh::Sphere, kObstacleColor, {1.5f, 1.5f, 1.5f}}; // the wrecking ball
    }
}

// Every obstacle: its body, a red hazard cap on top, a burst for contacts and stopped
// shots; the saws spin their blade.
GameObject* ObstacleBody(Scene& s, Transform* p, const std::string& name, const Look& look) {
    GameObject* go = Body(s, p, name, look, "");
    // The cap is 0.12 thick and its centre sits 0.06 above the body's half height, so its
    // underside meets the top. For the hammer, 2 high, that is 1 + 0.06 = 1.06.
    Part(s, &go->transform(), "Hazard", BuiltinMesh::Cube, {look.size.x * 0.9f, 0.12f, look.size.z * 0.9f},
         Material(kHazardColor, Shade(kHazardColor, 0.3f)), {0, look.size.y * 0.5f + 0.06f, 0});
    // The Obstacle itself is added later by the caller, which works because the collision part
    // looks for it at its start and not when it is added.
    go->AddComponent<ObstacleCollision>();
    return go;
}

} // namespace

GameObject* BuildObstacle(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<ObstacleTypes>(kind.variant);
    GameObject* go = ObstacleBody(s, p, std::string(kind.name), ObstacleLook(type));
    auto* obstacle = go->AddComponent<Obstacle>();
    obstacle->SetObstacleType(type);
    obstacle->_hitParticle = AddBurst(s, &go->transform(), kHazardColor);
    // The blade is 0.8 of the body's width but 0.25 thick against 0.2, so it stands out of the
    // flat faces by 0.025 on each side. For Saw the width is 1.5 * 0.8 = 1.2.
    if (type == ObstacleTypes::Saw || type == ObstacleTypes::Saw2) {
        const Look look = ObstacleLook(type);
        GameObject* blade = Part(s, &go->transform(), "Blade", BuiltinMesh::Gear,
                                 {look.size.x * 0.8f, 0.25f, look.size.z * 0.8f}, Material(Shade(kObstacleColor, 1.4f)));
        Spin(*blade, {0, 360.f, 0});
    }
    return go;
}

} // namespace Game
