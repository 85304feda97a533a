/*
 * Flattens a template's object tree into a list of paths and children, then uses that list to
 * switch materials between the default and the changed look. The switch finds each value's child
 * by its stored path and does not fill the list itself, so GetPrefabNames or UpdatePrefabValues
 * has to run first, and again after the template's children or their names change.
 */
#include "kit/components/MaterialChangerData.h"

#include "engine/core/Log.h"
#include "engine/scene/Graphics.h"

namespace Trellan {

std::vector<std::string> MaterialChangerValue::GetPrefabNames() {
    UpdatePrefabValues();
    std::vector<std::string> names;
    names.reserve(PrefabValueDictionary.size());
    for (auto& [path, child] : PrefabValueDictionary) names.push_back(path);
    return names;
}

void MaterialChangerValue::UpdatePrefabValues() {
    // Cleared before the template is looked at, so a value whose template is unset or gone ends
    // with an empty list, not with old children.
    PrefabValueDictionary.clear();
    if (engine::GameObject* root = Prefab.Get()) PopulatePrefabValues(root->transform(), "");
}

void MaterialChangerValue::PopulatePrefabValues(engine::Transform& parent, const std::string& parentPath) {
    for (engine::Transform* child : parent.children()) {
        // The root's own name is not part of a path: a child Body holding Lid gives "Body", then
        // "Body -> Lid".
        std::string path = parentPath.empty() ? child->gameObject().name() : parentPath + " -> " + child->gameObject().name();
        bool replaced = false;
        for (auto& entry : PrefabValueDictionary)
            if (entry.first == path) {
                entry.second.Reset(child); // a later child with the same path wins
                replaced = true;
                break;
            }
        if (!replaced) PrefabValueDictionary.emplace_back(path, engine::Ref<engine::Transform>(child));
        PopulatePrefabValues(*child, path);
    }
}

engine::Transform* MaterialChangerValue::Find(const std::string& path) const {
    for (auto& [p, child] : PrefabValueDictionary)
        if (p == path) return child.Get();
    return nullptr;
}

void MaterialChangerData::ChangeMaterial(engine::Graphics& graphics) {
    if (ChangeSkybox) graphics.sky = ChangeSkybox->color();
    UpdateMaterials(true);
}

void MaterialChangerData::DefaultMaterial(engine::Graphics& graphics) {
    if (DefaultSkybox) graphics.sky = DefaultSkybox->color();
    UpdateMaterials(false);
}

void MaterialChangerData::UpdateMaterials(bool isChange) {
    for (MaterialChangerValue& v : Values) {
        engine::Transform* target = v.Find(v.Renderer);
        if (!target) {
            // The path list was not filled, or the child went away: skip this value.
            engine::Log::Error("MaterialChangerData: no child at '", v.Renderer, "'");
            continue;
        }
        // Only index 0 gets through; another index, or a child without a mesh renderer, is passed
        // over without a log entry.
        auto* renderer = target->gameObject().GetComponent<engine::MeshRenderer>();
        // A mesh renderer has a single material slot.
        if (!renderer || v.MaterialIndex < 0 || v.MaterialIndex >= 1) continue;
        renderer->SetSharedMaterial(isChange ? v.ChangeMaterial : v.DefaultMaterial);
    }
}

} // namespace Trellan
