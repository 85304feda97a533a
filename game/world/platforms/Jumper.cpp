#include "game/world/platforms/Jumper.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerBase.h"
#include "kit/components/TriggerListener.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void Jumper::Start() {
    if (!_triggerListener) return;
    _listening.Reset(_triggerListener);
    _token = _triggerListener->OnTriggerEnterSignal.Add([this](Trellan::TriggerListener&, engine::Collider&) { Jump(); });
}

void Jumper::OnDestroy() {
    if (Trellan::TriggerListener* l = _listening.Get()) l->OnTriggerEnterSignal.Remove(_token);
    _token = 0;
}

void Jumper::Jump() {
    PlayerBase* player = links.Player();
    if (!player || player->IsJumping()) return;
    const engine::Vector3 pad = transform().position();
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

} // namespace Game
