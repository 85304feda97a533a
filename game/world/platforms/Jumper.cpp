/*
 * Sends the player through the air when a trigger listener reports contact with the pad. The
 * listener must be set before the start, which links its signal to Jump; the link is dropped on
 * destruction. Jump works out the landing point from the pad's position and the loaded distance.
 * The kind affects only the built ramp's length and the saved type.
 */
#include "game/world/platforms/Jumper.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "kit/components/TriggerListener.h"

namespace Game {

void Jumper::Start() {
    if (!_triggerListener) return;
    _eventLinks.Add(_triggerListener, _triggerListener->OnTriggerEnterSignal,
                    [this](Trellan::TriggerListener&, engine::Collider&) { Jump(); });
}

// The linked callback holds this pad, so it must not outlive it.
void Jumper::OnDestroy() { _eventLinks.Clear(); }

void Jumper::Jump() {
    PlayerBase* player = links.Player();
    // A contact during a jump changes nothing: neither the flight nor the pad's animation starts
    // again.
    if (!player || player->IsJumping()) return;
    const engine::Vector3 pad = transform().position();
    // The player lands on the pad's centre line at height 0, whatever the pad's own height. A pad
    // at z 40 with a distance of 12 gives z 52.
    player->JumpTo({pad.x, 0, pad.z + _jumpDistance});
    if (_animator) _animator->SetTrigger("Jump");
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(Jumper)
GR_ROAD_FAMILY(Jumpers, Jumper, Type)
GR_ROAD_VARIANT(Jumper, JumperTypes::Jumper)
GR_ROAD_VARIANT(Jumper1, JumperTypes::Jumper1)
GR_ROAD_VARIANT(Jumper2, JumperTypes::Jumper2)
GR_ROAD_RECORD(JumperSL)

void JumperSL::VisitFields(FieldVisitor& v) {
    v.Float("JumpDistance", JumpDistance);
    v.Int("JumperType", JumperType);
}
void JumperSL::OnSave() {
    auto [distance, type] = OnMarker<Jumper>(Marker()).GetData();
    JumpDistance = distance;
    JumperType = static_cast<int>(type);
}
void JumperSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { OnBuilt<Jumper>(*this, obj).SetData(JumpDistance); }

// ---- the template ----------------------------------------------------------------

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kJumperColor{1.f, 0.55f, 0.1f, 1.f};

} // namespace

// A ramp in the jump pads' orange with a white arrow down its middle; the longer
// kinds are longer ramps.
GameObject* BuildJumper(Scene& s, Transform* p, const RoadKind& kind) {
    const auto type = static_cast<JumperTypes>(kind.variant);
    // Any type other than the two longer ones gets the 2 unit ramp.
    const float length = type == JumperTypes::Jumper2 ? 4.f : type == JumperTypes::Jumper1 ? 3.f : 2.f;
    GameObject* go = Body(s, p, std::string(kind.name), {BuiltinMesh::Cube, kJumperColor, {2.f, 0.5f, length}}, "");
    // The body's top is at 0.25 and the arrow spans 0.245 to 0.295, so it is sunk slightly and
    // leaves no gap.
    Part(s, &go->transform(), "Arrow", BuiltinMesh::Cube, {0.4f, 0.05f, length * 0.7f}, Material(Color{1, 1, 1, 1}),
         {0, 0.27f, 0});
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    auto* jumper = go->AddComponent<Jumper>();
    jumper->SetType(type);
    jumper->_triggerListener = listener;
    return go;
}

} // namespace Game
