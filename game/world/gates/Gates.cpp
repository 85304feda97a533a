/*
 * Ties a group of gates together so that an interaction with one calls DisableGate on the members
 * not yet triggered. Start gathers the GateCollision components below the group and subscribes to
 * their events; OnInteraction then walks that list. The rest is the group's level record, which
 * saves and loads nested objects, and the builder of its node.
 */
#include "game/world/gates/Gates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

void Gates::Start() {
    std::vector<GateCollision*> found = gameObject().GetComponentsInChildren<GateCollision>(false);
    _gatesCollision.clear();
    _eventLinks.Clear();
    for (GateCollision* c : found) {
        _gatesCollision.push_back({engine::Ref<GateCollision>(c)});
        _eventLinks.Add(c, c->Interaction, [this] { OnInteraction(); });
    }
}

void Gates::OnDestroy() {
    _eventLinks.Clear();
    _gatesCollision.clear();
}

void Gates::OnInteraction() {
    for (Member& m : _gatesCollision) {
        GateCollision* c = m.collision.Get();
        Gate* gate = c ? c->gameObject().GetComponent<Gate>() : nullptr;
        // The passed gate must already report itself as triggered when its event arrives, or it
        // would be disabled along with the others.
        if (gate && !gate->GetTriggered()) gate->DisableGate();
    }
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(Gates)
GR_ROAD_RECORD(GatesSL)

void GatesSL::VisitFields(FieldVisitor& v) {
    v.GateList("GateSLList", GateSLList);
    v.RecordList("SaveableLevelObjects", SaveableLevelObjects);
}
void GatesSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void GatesSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) { LoadNestedUnder(factory, obj.transform()); }

// ---- the template ----------------------------------------------------------------

namespace {
using Tags = Game::GlobalVariables;
using namespace parts;
} // namespace

// The node starts without gates. They must be attached below it before Start runs, as the group is
// gathered only there.
GameObject* BuildGates(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "Gates");
    go->AddComponent<Gates>();
    return go;
}

} // namespace Game
