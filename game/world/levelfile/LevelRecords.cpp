/*
 * Holds what the record classes share: making an empty record for a kind, copying placement and
 * mover values between objects and records, and handling records inside records. Saving gathers
 * nested records from marker components below an object; loading hands each nested record a parent
 * transform and lets it build itself. Faults that make a record unusable are thrown, while a
 * surplus of nested records only gives a warning.
 */
#include "game/world/levelfile/LevelRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"
#include "game/world/movers/Moveable.h"

namespace Game {

using engine::GameObject;
using engine::Transform;

// ---- shared by the records ------------------------------------------------------

std::string ComponentTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && full ? full.get() : type.name();
    // Keeps what follows the last "::", so "Game::Moveable" becomes "Moveable".
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string KindLabel(const SaveableLevelObject& r) {
    std::string out = std::to_string(static_cast<int>(r.Type));
    std::string_view name = LevelObjectTypeName(r.Type);
    if (!name.empty()) out.append(" ").append(name);
    return out;
}

// Position and rotation are in world space but scale is local; ApplyWorldPlacement writes them
// back the same way, and the two must stay matched.
TransformVariables WorldPlacement(const Transform& t) {
    return {FromVector<Position>(t.position()), FromVector<Rotation>(t.eulerAngles()),
            FromVector<Scale>(t.localScale())};
}

void ApplyWorldPlacement(Transform& t, const TransformVariables& v) {
    t.SetPosition(ToVector(v.Position));
    t.SetEulerAngles(ToVector(v.Rotation));
    t.SetLocalScale(ToVector(v.Scale));
}

// For records that store their parent's placement; without a parent the save stops with the
// object's name.
const Transform& ParentOf(GameObject& obj) {
    if (const Transform* p = obj.transform().parent()) return *p;
    throw LevelSaveError("'" + obj.name() + "' needs a parent object");
}

// Without a mover the outputs keep the values they had, so the caller's defaults are what gets
// saved.
void SaveMoveable(Moveable* mover, Position& end, float& speed, float& distance) {
    if (!mover) return;
    end = FromVector<Position>(mover->EndPosition());
    speed = mover->Speed();
    distance = mover->Distance();
}

void LoadMoveable(Moveable* mover, const Position& end, float speed, float distance) {
    if (!mover) return;
    mover->SetEndPosition(ToVector(end));
    mover->SetSpeed(speed);
    mover->SetDistance(distance);
}

// ---- kinds --------------------------------------------------------------------

SaveableLevelObjectPtr CreateRecordForType(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    if (row && row->record) return row->record();
    // This relies on the Jumper row existing and having a record maker.
    return FindRoadKind(LevelObjectTypes::Jumper)->record(); // 0, 17 and unknown numbers read as a jumper
}

// Unlike CreateRecordForType there is no fallback: a kind without a record class gives empty text.
// The record made here is temporary, so ClassName must return text that outlives it.
std::string_view RecordClassNameForType(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    return row && row->record ? row->record()->ClassName() : std::string_view{};
}

// ---- nested holders -------------------------------------------------------------

void NestedRecordHolder::CollectNested(std::vector<const SaveableLevelObject*>& out) const {
    // Adds direct children only; a caller that needs every depth calls this again on each result.
    for (const auto& r : SaveableLevelObjects)
        if (r) out.push_back(r.get());
}

// Appends to the list without clearing it, and drops markers whose Save gives nothing.
void NestedRecordHolder::SaveNestedUnder(GameObject& root, int skip) {
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(root, skip == 0, false, markers);
    for (SaveableLevelObjectMono* m : markers)
        if (auto r = m->Save()) SaveableLevelObjects.push_back(std::move(r));
}

// Record i goes to parent i. With 10 records and 8 parents, records 0 to 7 get anchors, while 8
// and 9 go under the holder and the warning says "2 of 10". A null parent counts as a missing
// anchor.
void NestedRecordHolder::LoadNestedUnder(ILevelObjectFactory& factory, const std::vector<Transform*>& parents,
                                         GameObject& holder, std::string_view what) {
    int unanchored = 0;
    for (size_t i = 0; i < SaveableLevelObjects.size(); ++i) {
        if (!SaveableLevelObjects[i]) throw LevelLoadError(std::string(ClassName()) + ": nested record is null");
        const bool anchored = i < parents.size() && parents[i];
        unanchored += !anchored;
        SaveableLevelObjects[i]->Load(factory, anchored ? parents[i] : &holder.transform());
    }
    // A hand-edited file may list more than the template has room for: keep the level.
    if (unanchored == 0) return;
    const engine::Vector3 at = holder.transform().position();
    // snprintf cuts the text to fit, so extreme coordinates cannot overrun the buffer.
    char where[64];
    std::snprintf(where, sizeof where, " at (%.2f, %.2f): ", double(at.x), double(at.z));
    engine::Log::Warning(std::string(ClassName()), where, unanchored, " of ", SaveableLevelObjects.size(),
                         " nested records have no anchor (the ", std::string(what), " has ", parents.size(),
                         " Parents); they ride the ", std::string(what), " itself");
}

// The form without anchors: all nested records share one parent. A null record throws, after those
// before it have already been built.
void NestedRecordHolder::LoadNestedUnder(ILevelObjectFactory& factory, Transform& parent) {
    for (auto& r : SaveableLevelObjects) {
        if (!r) throw LevelLoadError(std::string(ClassName()) + ": nested record is null");
        r->Load(factory, &parent);
    }
}

} // namespace Game
