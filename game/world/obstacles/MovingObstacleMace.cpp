/*
 * Rolls a mace along the road toward negative z once the player is close enough, and holds its
 * level record and template. Update tests the distance until it activates the mace, then moves it
 * every frame; nothing here deactivates it again. The spin is a separate component that is off
 * from Awake until activation. The builder also adds a Moveable, whose settings the record saves
 * and loads beside the mace's own.
 */
#include "game/world/obstacles/MovingObstacleMace.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadTemplates.h"
#include "game/world/movers/Moveable.h"
#include "kit/components/SceneComponents.h"

namespace Game {

void MovingObstacleMace::Construct(PickupLinks links) { _links = links; }

void MovingObstacleMace::Awake() {
    if (_doAnimation) _doAnimation->SetEnabled(false);
}

// The gun stands for the player: it rides the player's transform.
engine::Transform* MovingObstacleMace::PlayerTransform() {
    if (engine::Transform* t = _player.Get()) return t;
    if (PlayerBase* p = _links.Player()) {
        engine::Transform* t = p->PlayerShooter() ? &p->PlayerShooter()->transform() : &p->transform();
        // Kept for later frames; the links are asked again only when this reference reads null.
        _player.Reset(t);
        return t;
    }
    return nullptr;
}

void MovingObstacleMace::Update() {
    if (!_isActivated) {
        engine::Transform* player = PlayerTransform();
        // Compares z alone, so sideways offset does not count. With a distance of 15, a gap of 18
        // or exactly 15 still waits and 14.9 starts. A mace behind the player has a negative gap
        // and starts at once for any positive distance.
        if (!player || transform().position().z - player->position().z >= _activationDistance) return;
        _isActivated = true;
        if (_doAnimation) _doAnimation->SetEnabled(true);
    }
    // World space, so the object's own rotation cannot turn its path. The activating frame already
    // moves it: speed 4 over 0.02 s gives 0.08 units.
    transform().Translate(engine::Vector3(0, 0, -_speed * runtime().time().deltaTime), /*worldSpace=*/true);
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(MovingObstacleMace)
GR_ROAD_VARIANT(Obstacle_MovingMace, ObstacleTypes::Mace)
GR_ROAD_RECORD(MovingObstacleMaceSL)

void MovingObstacleMaceSL::VisitFields(FieldVisitor& v) {
    // Distance and Speed belong to the mace's own roll; the Moveable fields below go to the other
    // component.
    v.Float("Distance", Distance);
    v.Float("Speed", Speed);
    v.Int("Health", Health);
    v.Bool("CanMove", CanMove);
    v.Point("MoveableEndPosition", MoveableEndPosition);
    v.Float("MoveableSpeed", MoveableSpeed);
    v.Float("MoveableDistance", MoveableDistance);
}
void MovingObstacleMaceSL::OnSave() {
    MovingObstacleMaceData d = OnMarker<MovingObstacleMace>(Marker()).GetData();
    Distance = d.activationDistance;
    Speed = d.speed;
    Health = d.health;
    CanMove = d.canMove;
    SaveMoveable(d.moveable, MoveableEndPosition, MoveableSpeed, MoveableDistance);
}
void MovingObstacleMaceSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    MovingObstacleMace& m = OnBuilt<MovingObstacleMace>(*this, obj);
    m.SetData(Distance, Speed, Health, CanMove);
    LoadMoveable(m.Moveable(), MoveableEndPosition, MoveableSpeed, MoveableDistance);
}

// ---- the template ----------------------------------------------------------------

namespace {
using Tags = Game::GlobalVariables;
using namespace parts;
} // namespace

// A spiked ball that spins as it rolls; the spin is its authored motion.
GameObject* BuildMovingMace(Scene& s, Transform* p, const RoadKind&) {
    const Vector3 size{1.2f, 1.2f, 1.2f};
    GameObject* go = Node(s, p, "Obstacle_MovingMace");
    AddTrigger(*go, size, {0, size.y * 0.5f, 0});
    go->AddComponent<ObstacleCollision>();
    // The ball is a child so that the spin turns it and its spikes but not the trigger on the
    // root.
    GameObject* ball = Part(s, &go->transform(), "Ball", BuiltinMesh::Sphere, size, Material(Shade(kObstacleColor, 0.8f)),
                            {0, size.y * 0.5f, 0});
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 spike{0.25f, 0.25f, 0.25f};
        // One bar through the centre per axis makes two spikes: 1.8 long in a ball 1.2 wide, it
        // sticks out 0.3 at each end.
        spike[axis] = size[axis] * 1.5f;
        AddMesh(*ball, BuiltinMesh::Cube, spike, kHazardColor);
    }
    auto* mover = go->AddComponent<Moveable>();
    auto* mace = go->AddComponent<MovingObstacleMace>();
    mace->SetObstacleType(ObstacleTypes::Mace);
    // The record's save and load reach the mover through this link.
    mace->SetMoveable(mover);
    mace->_hitParticle = AddBurst(s, &go->transform(), kHazardColor);
    mace->_doAnimation = Spin(*ball, {-240.f, 0, 0});
    return go;
}

} // namespace Game
