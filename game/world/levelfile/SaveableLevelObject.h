#pragma once
// The abstract level record and the level container.
//
// A record is one road object of a level file: its kind (`Type`), its placement
// (`TransformVariables`) and the settings of its concrete class (LevelRecords.h).
//
// Loading (used by the level loader):
//     record.Load(factory, parentTransform);
//   looks up the template of `Type` through the factory, instantiates it under the
//   parent, stores it in CreatedGameObject, places it (OnSetTransform) and applies
//   the settings (OnLoad); holders load their nested records the same way, depth
//   first. A record that cannot be applied throws LevelLoadError with a message
//   saying what is wrong; the loader catches it and removes the half-built level.
//
// Saving (authoring): SaveableLevelObjectMono::Save() makes the record of a marked
//   object; SaveTransform() + OnSave() fill it. A marked object that cannot be
//   stored throws LevelSaveError; LevelSaver reports it and writes no file.
//
// Fields: every concrete class lists its stored fields, in file order, in
//   VisitFields(FieldVisitor&); the reader and the writer are the two visitors.
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "game/world/levelfile/LevelTypes.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace Game {

class SaveableLevelObject;
class SaveableLevelObjectMono;
using SaveableLevelObjectPtr = std::unique_ptr<SaveableLevelObject>;
using SaveableLevelObjectList = std::vector<SaveableLevelObjectPtr>;

// Raised while applying a record to its object (missing template, a record that
// does not fit its template, an index out of range).
class LevelLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised while making the record of a marked authoring object. reason() is the
// bare message (e.g. "Obstacle type has no VARIABLES!"), object() the name of the
// marked object it concerns, when known.
class LevelSaveError : public std::runtime_error {
public:
    explicit LevelSaveError(const std::string& reason, const std::string& object = {})
        : std::runtime_error(object.empty() ? reason : "object '" + object + "': " + reason),
          reason_(reason), object_(object) {}
    const std::string& reason() const { return reason_; }
    const std::string& object() const { return object_; }

private:
    std::string reason_;
    std::string object_;
};

// What a record needs from the loader: the template of a kind (LevelLoaderPrefabSettings)
// and instantiation under a parent with injection (the container).
class ILevelObjectFactory {
public:
    virtual ~ILevelObjectFactory() = default;
    // Null when the table holds no template for the kind.
    virtual const engine::Prefab* GetPrefab(LevelObjectTypes kind) const = 0;
    // Null when the template made nothing.
    virtual engine::GameObject* Instantiate(const engine::Prefab& prefab, engine::Transform* parent) = 0;
};

// One side of the field list of a record: the reader fills, the writer emits.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Int(std::string_view key, int& value) = 0;
    virtual void Float(std::string_view key, float& value) = 0;
    virtual void Bool(std::string_view key, bool& value) = 0;
    virtual void Vector(std::string_view key, float& x, float& y, float& z) = 0;
    virtual void Transform(std::string_view key, TransformVariables& value) = 0;
    virtual void TransformList(std::string_view key, std::vector<TransformVariables>& value) = 0;
    virtual void Gate(std::string_view key, std::optional<GateData>& value) = 0;
    // A list that may be null (written as null when it is).
    virtual void GateList(std::string_view key, std::optional<std::vector<GateData>>& value) = 0;
    virtual void Record(std::string_view key, SaveableLevelObjectPtr& value) = 0;
    virtual void RecordList(std::string_view key, SaveableLevelObjectList& value) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void Enum(std::string_view key, E& value) {
        int v = static_cast<int>(value);
        Int(key, v);
        value = static_cast<E>(v);
    }
    template <class P>
    void Point(std::string_view key, P& p) { Vector(key, p.X, p.Y, p.Z); }
};

class SaveableLevelObject {
public:
    virtual ~SaveableLevelObject() = default;

    // Stored.
    Game::TransformVariables TransformVariables;
    LevelObjectTypes Type = LevelObjectTypes::None;

    // Not stored: the factory of the last load, the marker the record was made
    // from (writer only) and the object built by the last load.
    ILevelObjectFactory* LevelLoaderPrefabSetting = nullptr;
    engine::Ref<SaveableLevelObjectMono> LevelObjectMono;
    engine::Ref<engine::GameObject> CreatedGameObject;

    // The class name used in messages ("GateSL", ...).
    virtual std::string_view ClassName() const = 0;
    // The class's own stored fields, in file order (the envelope is handled apart).
    virtual void VisitFields(FieldVisitor&) {}

    // Fill the own fields from LevelObjectMono.
    virtual void OnSave() = 0;
    // Apply the own fields to the freshly built object; holders load their nested records.
    virtual void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) = 0;
    // Base placement: local position, world Euler angles, local scale.
    virtual void OnSetTransform(engine::GameObject& obj, bool isTransformSet);

    // Instantiate the template of Type under parent, place it, apply the record.
    engine::GameObject& Load(ILevelObjectFactory& factory, engine::Transform* parent);
    void SaveTransform();
    void Save();

    // Nested records (for walkers such as validators); empty for plain records.
    virtual void CollectNested(std::vector<const SaveableLevelObject*>&) const {}

protected:
    engine::GameObject& Marker() const; // LevelObjectMono's object; throws when unset
};

struct LevelSaveContainer {
    int LevelID = 0;
    SaveableLevelObjectList SaveableObjectList;
};

} // namespace Game
