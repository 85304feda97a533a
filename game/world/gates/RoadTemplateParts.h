/*
 * Helpers that put together road objects in code: mesh parts, materials, trigger boxes and text
 * labels. They add components to a given object or create a child for them, and return what they
 * made so the caller can adjust it further.
 */
#pragma once
// Small building blocks for the road templates made in code: a plain coloured mesh
// part, a trigger box and a camera-facing label.
#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Renderers.h"

namespace Game::road_parts {

// Size and offset go into the mesh matrix and leave the transform alone, so children and colliders
// of the object are not scaled with the mesh.
inline engine::MeshRenderer* AddMesh(engine::GameObject& go, engine::BuiltinMesh mesh, engine::Vector3 size,
                                     std::shared_ptr<engine::MaterialAsset> material,
                                     engine::Vector3 offset = engine::Vector3(0)) {
    auto* mr = go.AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::MeshLibrary::Builtin(mesh);
    // Scaling applies to the vertices first and the move second, so the offset is not multiplied
    // by the size: size 2 with offset 1 centres the mesh at 1, not 2.
    mr->meshMatrix = glm::scale(glm::translate(engine::Matrix4(1.f), offset), size);
    mr->SetSharedMaterial(std::move(material));
    return mr;
}

// Each call makes a new material; to share one between parts, pass the same pointer on. An
// emission with zero alpha leaves the emission colour unset.
inline std::shared_ptr<engine::MaterialAsset> Material(engine::Color c, engine::Color emission = engine::Color::Clear()) {
    auto m = std::make_shared<engine::MaterialAsset>(c);
    if (emission.a > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

// Alpha is kept and nothing is clamped: k of 0.5 turns 0.8 into 0.4, while k above 1 can push a
// channel past 1.
inline engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A child object with a mesh of `size` at local `at`.
inline engine::GameObject* Part(engine::Scene& s, engine::Transform* parent, std::string name, engine::BuiltinMesh mesh,
                                engine::Vector3 size, std::shared_ptr<engine::MaterialAsset> material,
                                engine::Vector3 at = engine::Vector3(0)) {
    engine::GameObject* go = s.CreateObject(std::move(name), parent);
    go->transform().SetLocalPosition(at);
    AddMesh(*go, mesh, size, std::move(material));
    return go;
}

// The tag lands on the whole object, not just the box; an empty tag keeps the one it has.
inline engine::BoxCollider* AddTrigger(engine::GameObject& go, engine::Vector3 size, engine::Vector3 center,
                                       std::string_view tag) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->isTrigger = true;
    if (!tag.empty()) go.SetTag(tag);
    return box;
}

inline engine::WorldText* Label(engine::Scene& s, engine::Transform* parent, std::string name, engine::Vector3 at,
                                float fontSize, engine::Color color, std::string text = {}) {
    engine::GameObject* go = s.CreateObject(std::move(name), parent);
    go->transform().SetLocalPosition(at);
    auto* label = go->AddComponent<engine::WorldText>();
    label->fontSize = fontSize;
    label->color = color;
    label->SetText(std::move(text));
    return label;
}

} // namespace Game::road_parts
