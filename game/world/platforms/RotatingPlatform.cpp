#include "game/world/platforms/RotatingPlatform.h"

#include "engine/core/Transform.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void CenteredRotatingPlatform::Update() {
    for (const auto& p : _parents)
        if (engine::GameObject* anchor = p.Get()) anchor->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
}

// Facing world forward with the world up is no rotation at all.
void RotatingPlatformForwardForcer::LateUpdate() { transform().SetRotation(engine::Quaternion(1, 0, 0, 0)); }

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(CenteredRotatingPlatform)
GR_ROAD_CARRIES(RotatingPlatform)
GR_ROAD_RECORD(CenteredRotatingPlatformSL)
GR_ROAD_RECORD(RotatingPlatformSL)

void CenteredRotatingPlatformSL::VisitFields(FieldVisitor& v) { v.RecordList("SaveableLevelObjects", SaveableLevelObjects); }
void CenteredRotatingPlatformSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void CenteredRotatingPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<CenteredRotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

void RotatingPlatformSL::VisitFields(FieldVisitor& v) { v.RecordList("SaveableLevelObjects", SaveableLevelObjects); }
void RotatingPlatformSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void RotatingPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<RotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

} // namespace Game
