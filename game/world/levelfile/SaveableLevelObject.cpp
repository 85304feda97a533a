/*
 * Carries a level record to and from its scene object. Load takes the template for the record's
 * Type from the factory, builds the object and hands it to the concrete class's OnLoad; Save goes
 * the other way, reading the marked object's transform before OnSave reads the rest. Both keep one
 * order, placement first and class fields second, so that a class can replace the base placement
 * with its own.
 */
#include "game/world/levelfile/SaveableLevelObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

namespace Game {

namespace {
std::string KindText(LevelObjectTypes kind) {
    std::string out = std::to_string(static_cast<int>(kind));
    std::string_view name = LevelObjectTypeName(kind);
    // A kind with a name reads like "3 (Name)", one without just "3".
    if (!name.empty()) out.append(" (").append(name).append(")");
    return out;
}
} // namespace

void SaveableLevelObject::OnSetTransform(engine::GameObject& obj, bool isTransformSet) {
    if (!isTransformSet) return;
    engine::Transform& t = obj.transform();
    t.SetLocalPosition(ToVector(TransformVariables.Position));
    t.SetEulerAngles(ToVector(TransformVariables.Rotation));
    t.SetLocalScale(ToVector(TransformVariables.Scale));
}

engine::GameObject& SaveableLevelObject::Load(ILevelObjectFactory& factory, engine::Transform* parent) {
    LevelLoaderPrefabSetting = &factory;
    const engine::Prefab* prefab = factory.GetPrefab(Type);
    if (!prefab || !*prefab) throw LevelLoadError("no template for kind " + KindText(Type));
    engine::GameObject* obj = factory.Instantiate(*prefab, parent);
    if (!obj) throw LevelLoadError("the template of kind " + KindText(Type) + " made no object");
    // Stored before OnLoad runs, so the record already refers to its object if OnLoad throws.
    CreatedGameObject.Reset(obj);
    OnSetTransform(*obj, true);
    OnLoad(factory, *obj);
    return *obj;
}

engine::GameObject& SaveableLevelObject::Marker() const {
    SaveableLevelObjectMono* mono = LevelObjectMono.Get();
    if (!mono) throw LevelSaveError(std::string(ClassName()) + " has no marked object to save from");
    return mono->gameObject();
}

void SaveableLevelObject::SaveTransform() {
    const engine::Transform& t = Marker().transform();
    TransformVariables.Position = FromVector<Game::Position>(t.localPosition());
    TransformVariables.Rotation = FromVector<Game::Rotation>(t.eulerAngles());
    TransformVariables.Scale = FromVector<Game::Scale>(t.localScale());
}

void SaveableLevelObject::Save() {
    SaveTransform();
    OnSave();
}

} // namespace Game
