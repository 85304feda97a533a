/*
 * Builds turning discs with a ring of anchor objects and puts the records nested in a level file
 * back onto those anchors. The builders register the anchors in a fixed order, and loading passes
 * that ordered list to LoadNestedUnder, so the order of creation decides which anchor a record
 * gets. Afterwards the centred platform resets its anchors to the world axes each frame, while the
 * plain one lets them turn with the disc.
 */
#include "game/world/platforms/RotatingPlatform.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadTemplates.h"

namespace Game {

void CenteredRotatingPlatform::Update() {
    // This sets the world rotation, not the local one: an anchor still circles with the disc it
    // hangs under, but its facing no longer follows the turn. Anchors whose object is gone give
    // null and are skipped.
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
    // An empty record leaves before the platform component is asked for, since there is nothing to
    // place.
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<CenteredRotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

void RotatingPlatformSL::VisitFields(FieldVisitor& v) { v.RecordList("SaveableLevelObjects", SaveableLevelObjects); }
void RotatingPlatformSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void RotatingPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<RotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

// ---- the template ----------------------------------------------------------------

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

// Degrees per second the rotating platforms turn.
constexpr float kPlatformTurn = 30.f;

// A turning disc; the centred one also has a hub, the other a bar across it.
template <class P>
GameObject* BuildAnchored(Scene& s, Transform* parent, const RoadKind& kind, float radius, int anchors) {
    GameObject* go = Body(s, parent, std::string(kind.name),
                          {BuiltinMesh::Cylinder, kPlatformColor, {2 * radius, 0.3f, 2 * radius}}, Tags::TagRotatable);
    Spin(*go, {0, kPlatformTurn, 0});
    if constexpr (std::is_same_v<P, CenteredRotatingPlatform>)
        Part(s, &go->transform(), "Hub", BuiltinMesh::Cylinder, {0.6f, 0.5f, 0.6f}, Material(Shade(kPlatformColor, 0.6f)));
    else
        Part(s, &go->transform(), "Bar", BuiltinMesh::Cube, {2 * radius, 0.35f, 0.3f}, Material(Shade(kPlatformColor, 0.6f)));
    auto* p = go->AddComponent<P>();
    for (int i = 0; i < anchors; ++i) {
        // Spreads the anchors evenly on a circle at 70% of the radius. With 8 anchors and radius
        // 2, i = 2 is a quarter turn, so that anchor sits at about x 0, z 1.4.
        const float a = 6.2831853f * float(i) / float(anchors);
        GameObject* anchor = Node(s, &go->transform(), "Anchor_" + std::to_string(i),
                                  {radius * 0.7f * std::cos(a), 0.3f, radius * 0.7f * std::sin(a)});
        // Must run in index order, because Parents() returns the anchors in the order they were
        // added.
        p->AddParent(anchor);
    }
    return go;
}

} // namespace

GameObject* BuildCenteredRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<CenteredRotatingPlatform>(s, p, kind, 2.f, 8);
}

GameObject* BuildRotatingPlatform(Scene& s, Transform* p, const RoadKind& kind) {
    return BuildAnchored<RotatingPlatform>(s, p, kind, 1.8f, 8);
}

} // namespace Game
