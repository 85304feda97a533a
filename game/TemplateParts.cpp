/*
 * Assembles template objects in layers: Node makes a named object in the scene, the Add functions
 * put a mesh or trigger on an object that exists already, and Part, Body, Label and AddBurst do
 * both in one call. Nothing is remembered between calls, so the order in which parts are built
 * matters only in that a parent must exist before its children.
 */
#include "game/TemplateParts.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "kit/components/TriggerListener.h"

namespace Game::parts {

engine::GameObject* Node(engine::Scene& s, engine::Transform* parent, std::string name, Vector3 at) {
    engine::GameObject* go = s.CreateObject(std::move(name), parent);
    go->transform().SetLocalPosition(at);
    return go;
}

std::shared_ptr<engine::MaterialAsset> Material(Color c, Color emission) {
    auto m = std::make_shared<engine::MaterialAsset>(c);
    // Alpha acts as the switch here: an emission with alpha 0 is dropped whatever its red, green
    // and blue.
    if (emission.a > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

engine::MeshRenderer* AddMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size,
                              std::shared_ptr<engine::MaterialAsset> material, Vector3 offset) {
    auto* mr = go.AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::MeshLibrary::Builtin(mesh);
    // The mesh is scaled first and moved second, so offset is not multiplied by size. With size 2
    // and offset 1, a point at 0.5 lands at 2; the other order would put it at 3.
    mr->meshMatrix = glm::scale(glm::translate(engine::Matrix4(1.f), offset), size);
    mr->SetSharedMaterial(std::move(material));
    return mr;
}

engine::MeshRenderer* AddMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size, Color c, Vector3 offset) {
    // Each call makes its own material. To let several meshes share one, make it once and use the
    // overload above.
    return AddMesh(go, mesh, size, Material(c), offset);
}

engine::MeshRenderer* AddStandingMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size, Color c) {
    const bool tall = mesh == BuiltinMesh::Cylinder || mesh == BuiltinMesh::Capsule;
    // A cylinder of height 3 gets scale 1.5, since the mesh is two units tall, and a cube gets 3.
    // Both are then raised by 1.5 and span 0 to 3.
    const Vector3 scale{size.x, tall ? size.y * 0.5f : size.y, size.z};
    return AddMesh(go, mesh, scale, Material(c), {0, size.y * 0.5f, 0});
}

engine::GameObject* Part(engine::Scene& s, engine::Transform* parent, std::string name, BuiltinMesh mesh, Vector3 size,
                         std::shared_ptr<engine::MaterialAsset> material, Vector3 at) {
    engine::GameObject* go = Node(s, parent, std::move(name), at);
    AddMesh(*go, mesh, size, std::move(material));
    return go;
}

engine::BoxCollider* AddTrigger(engine::GameObject& go, Vector3 size, Vector3 center, std::string_view tag) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->isTrigger = true;
    if (!tag.empty()) go.SetTag(tag);
    return box;
}

engine::BoxCollider* AddStandingTrigger(engine::GameObject& go, Vector3 size, bool enabled) {
    // No tag is passed, so the object keeps the one it has.
    auto* box = AddTrigger(go, size, {0, size.y * 0.5f, 0});
    if (!enabled) box->SetEnabled(false);
    return box;
}

engine::GameObject* Body(engine::Scene& s, engine::Transform* parent, std::string name, const Look& look,
                         std::string_view tag) {
    engine::GameObject* go = Node(s, parent, std::move(name));
    AddMesh(*go, look.mesh, look.size, Material(look.color));
    // Raised by half its height, unlike the mesh, which stays centred: a height of 2 makes the box
    // span 0 to 2.
    AddTrigger(*go, look.size, {0, look.size.y * 0.5f, 0}, tag);
    return go;
}

engine::WorldText* Label(engine::Scene& s, engine::Transform* parent, std::string name, Vector3 at, float fontSize,
                         Color color, std::string text) {
    engine::GameObject* go = Node(s, parent, std::move(name), at);
    auto* label = go->AddComponent<engine::WorldText>();
    label->fontSize = fontSize;
    label->color = color;
    label->SetText(std::move(text));
    return label;
}

engine::ParticleBurst* AddBurst(engine::Scene& s, engine::Transform* parent, Color c, std::string name) {
    engine::GameObject* go = Node(s, parent, std::move(name), {0, 0.5f, 0});
    auto* p = go->AddComponent<engine::ParticleBurst>();
    p->settings.color = c;
    return p;
}

Trellan::TriggerListener* ListenFor(engine::GameObject& go, std::initializer_list<std::string_view> tags) {
    auto* l = go.AddComponent<Trellan::TriggerListener>();
    // Adds to the listener's list in the order given; repeated tags are not filtered out.
    for (std::string_view t : tags) l->_tags.emplace_back(t);
    return l;
}

} // namespace Game::parts
