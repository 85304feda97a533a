/*
 * Turns marked scene objects into level records. CollectMarkers walks a hierarchy and lists the
 * markers to save; Save then makes one record from a marker by matching its object against the
 * road kind table. Both lean on that table: the walk asks it which objects hold others, and Save
 * takes the base kind from it, which GetType refines.
 */
#include "game/world/levelfile/SaveableLevelObjectMono.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/stairs/StairsController.h"

namespace Game {

namespace {

// Objects whose record saves the markers below them.
bool IsHolder(const engine::GameObject& g) {
    for (const RoadKind& row : RoadKinds())
        if (row.carries.holds && row.carries(g)) return true;
    return false;
}

void Walk(engine::GameObject& g, bool takeSelf, bool intoStairs, std::vector<SaveableLevelObjectMono*>& out) {
    if (!g.activeInHierarchy()) return;
    // A root that is not taken skips the stairs test as well, so a walk can start at a stairs
    // object and still collect what stands below it.
    if (takeSelf) {
        if (!intoStairs && g.GetComponent<StairsController>()) return;
        if (SaveableLevelObjectMono* marker = g.GetComponent<SaveableLevelObjectMono>()) {
            out.push_back(marker);
            if (IsHolder(g)) return;
        }
    }
    for (engine::Transform* child : g.transform().children()) Walk(child->gameObject(), true, intoStairs, out);
}

} // namespace

void SaveableLevelObjectMono::CollectMarkers(engine::GameObject& root, bool includeRoot, bool intoStairs,
                                             std::vector<SaveableLevelObjectMono*>& out) {
    Walk(root, includeRoot, intoStairs, out);
}

LevelObjectTypes SaveableLevelObjectMono::GetType(LevelObjectTypes rowKind) const {
    const RoadKind* first = FindRoadKind(rowKind);
    if (!first || !first->family || !first->carries) return rowKind;
    const RoadFamily& family = *first->family;
    const int value = family.value(gameObject());
    // Zero is an error only in a family that has a message for it; elsewhere it is looked up like
    // any other value.
    if (value == 0 && !family.none.empty()) throw LevelSaveError(std::string(family.none));
    if (const RoadKind* row = FindFamilyRow(*first, value)) return row->kind;
    // Save refuses the returned kind if it has no record class.
    if (family.unknown.empty()) return LevelObjectTypes::None;
    throw LevelSaveError(std::string(family.unknown));
}

SaveableLevelObjectPtr SaveableLevelObjectMono::Save() {
    try {
        for (const RoadKind& row : RoadKinds()) {
            if (!row.carries || !row.carries(gameObject())) continue;
            const LevelObjectTypes kind = GetType(row.kind);
            if (RecordClassNameForType(kind).empty())
                throw LevelSaveError("kind " + std::to_string(static_cast<int>(kind)) +
                                     " has no record class (a gate of type None?)");
            SaveableLevelObjectPtr record = CreateRecordForType(kind);
            // Must come before the next calls: SaveTransform goes through Marker(), which throws
            // while this is unset.
            record->LevelObjectMono.Reset(this);
            record->Type = kind;
            record->SaveTransform();
            record->OnSave();
            return record;
        }
    } catch (const LevelSaveError& e) {
        // An error that already names its object, such as one from a nested Save, keeps that name;
        // otherwise this object's name is added.
        if (!e.object().empty()) throw;
        throw LevelSaveError(e.reason(), gameObject().name());
    }
    // An empty element could not be read back, so the object is refused rather than dropped.
    throw LevelSaveError("carries none of the level object components", gameObject().name());
}

} // namespace Game
