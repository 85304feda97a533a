#pragma once
// What a road component's .cpp uses to make its kind's row (RoadKindList.h) and its
// record: the macros that define the row's linked parts, and the helpers the
// records' OnSave/OnLoad share.
//
//     GR_ROAD_RECORD(ThiefSL)                       the reader's record maker
//     GR_ROAD_CARRIES(ThiefController)              the writer's Carries(C)/Holds(C) check
//     GR_ROAD_FAMILY(Gates, Gate, GateType)         a family's type value on a marked object
//     GR_ROAD_VARIANT(Gate_FireRate, GateType::Fire_Rate)   the list's variant is the enumerator
//
// The table references each part, so the linker keeps them; nothing registers itself.
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "game/world/levelfile/SaveableLevelObject.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

namespace Game {

class Moveable;

template <class Record>
std::unique_ptr<SaveableLevelObject> MakeRecord() {
    return std::make_unique<Record>();
}

template <class Component>
bool Carries(const engine::GameObject& g) {
    return g.GetComponent<Component>() != nullptr;
}

#define GR_ROAD_RECORD(Record) template std::unique_ptr<SaveableLevelObject> MakeRecord<Record>();
#define GR_ROAD_CARRIES(Component) template bool Carries<Component>(const engine::GameObject&);
#define GR_ROAD_FAMILY(family, Component, read)                                                                    \
    int RoadFamilyValue_##family(const engine::GameObject& g);                                                     \
    int RoadFamilyValue_##family(const engine::GameObject& g) {                                                    \
        return static_cast<int>(g.GetComponent<Component>()->read());                                              \
    }
#define GR_ROAD_VARIANT(kind, value)                                                                               \
    static_assert(RoadKindVariant(LevelObjectTypes::kind) == static_cast<int>(value),                              \
                  #kind "'s variant in RoadKindList.h is not " #value);

// ---- shared by the records ------------------------------------------------------

// "20 Thief": the record's kind for messages.
std::string KindLabel(const SaveableLevelObject& r);
// The component's class name for messages ("ThiefController").
std::string ComponentTypeName(const std::type_info& type);

// The first T on the built object or below it; the template must provide one.
template <class T>
T& OnBuilt(const SaveableLevelObject& r, engine::GameObject& obj, bool includeInactive = false) {
    if (T* c = obj.GetComponentInChildren<T>(includeInactive)) return *c;
    throw LevelLoadError(std::string(r.ClassName()) + ": the template of kind " + KindLabel(r) + " has no " +
                         ComponentTypeName(typeid(T)));
}

// The first T on the marked object or below it.
template <class T>
T& OnMarker(engine::GameObject& marker) {
    if (T* c = marker.GetComponentInChildren<T>()) return *c;
    throw LevelSaveError(std::string("no ") + ComponentTypeName(typeid(T)) + " on the marked object");
}

TransformVariables WorldPlacement(const engine::Transform& t);
void ApplyWorldPlacement(engine::Transform& t, const TransformVariables& v);
// The object's parent; throws when it has none.
const engine::Transform& ParentOf(engine::GameObject& obj);
// A mover's end, speed and distance; nothing without a mover.
void SaveMoveable(Moveable* mover, Position& end, float& speed, float& distance);
void LoadMoveable(Moveable* mover, const Position& end, float speed, float distance);

} // namespace Game
