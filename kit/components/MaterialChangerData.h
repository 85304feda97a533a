#pragma once
// An authoring asset that swaps chosen material slots of object templates (and the
// sky) between a default and a changed look. Each value names a child of its
// template by a path of names joined with " -> ", picked from GetPrefabNames.
// Nothing in play calls it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Renderers.h"

namespace engine {
class Graphics;
}

namespace Trellan {

class MaterialChangerValue {
public:
    std::shared_ptr<engine::MaterialAsset> DefaultMaterial;
    std::shared_ptr<engine::MaterialAsset> ChangeMaterial;
    // The template's root object (a kept, built template).
    engine::Ref<engine::GameObject> Prefab;
    // Path of the child inside the template whose renderer is changed.
    std::string Renderer;
    int MaterialIndex = 0;
    // Path -> child, in the order paths were first found.
    std::vector<std::pair<std::string, engine::Ref<engine::Transform>>> PrefabValueDictionary;

    std::vector<std::string> GetPrefabNames();
    void UpdatePrefabValues();
    void PopulatePrefabValues(engine::Transform& parent, const std::string& parentPath);
    void OnPrefabChanged() {}

    // The child stored under `path`, or null.
    engine::Transform* Find(const std::string& path) const;
};

class MaterialChangerData {
public:
    std::vector<MaterialChangerValue> Values;
    std::shared_ptr<engine::MaterialAsset> DefaultSkybox;
    std::shared_ptr<engine::MaterialAsset> ChangeSkybox;

    // The sky is the graphics' of the runtime the renderers live in.
    void ChangeMaterial(engine::Graphics& graphics);
    void DefaultMaterial(engine::Graphics& graphics);
    void UpdateMaterials(bool isChange);
};

} // namespace Trellan
