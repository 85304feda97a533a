#pragma once
// The building blocks every template made in code uses: named nodes, plain
// coloured meshes, trigger boxes, world labels and particle bursts.
//
// Meshes and triggers come in two placements: centred on a local point (AddMesh,
// AddTrigger, Part), or standing on the object's origin, rising from it as pickups
// and road objects do (AddStandingMesh, AddStandingTrigger, Body).
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class BoxCollider;
class GameObject;
class MaterialAsset;
class MeshRenderer;
class ParticleBurst;
class Scene;
class Transform;
class WorldText;
} // namespace engine

namespace Trellan {
class TriggerListener;
} // namespace Trellan

namespace Game::parts {

using engine::BuiltinMesh;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;

// The labels' white.
inline constexpr Color kLabelColor{1.f, 1.f, 1.f, 1.f};

// A plain object at local `at`.
engine::GameObject* Node(engine::Scene& s, engine::Transform* parent, std::string name, Vector3 at = Vector3(0));

std::shared_ptr<engine::MaterialAsset> Material(Color c, Color emission = Color::Clear());
Color Shade(Color c, float k);

// A mesh scaled to `size` and centred on local `offset`.
engine::MeshRenderer* AddMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size,
                              std::shared_ptr<engine::MaterialAsset> material, Vector3 offset = Vector3(0));
engine::MeshRenderer* AddMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size, Color c, Vector3 offset = Vector3(0));
// A mesh `size` tall standing on the object's origin (the built-in cylinder and
// capsule are two units tall, the others one).
engine::MeshRenderer* AddStandingMesh(engine::GameObject& go, BuiltinMesh mesh, Vector3 size, Color c);
// A child object at local `at` with a mesh of `size`.
engine::GameObject* Part(engine::Scene& s, engine::Transform* parent, std::string name, BuiltinMesh mesh, Vector3 size,
                         std::shared_ptr<engine::MaterialAsset> material, Vector3 at = Vector3(0));

// A trigger box of `size` centred on `center`; the object takes `tag` when one is given.
engine::BoxCollider* AddTrigger(engine::GameObject& go, Vector3 size, Vector3 center, std::string_view tag = {});
// A trigger box of `size` standing on the object's origin.
engine::BoxCollider* AddStandingTrigger(engine::GameObject& go, Vector3 size, bool enabled = true);

struct Look {
    BuiltinMesh mesh;
    Color color;
    Vector3 size;
};
// A visible, touchable road body: a mesh scaled to `size` about the origin, a
// standing trigger box of the same size and the collider tag projectiles route by.
engine::GameObject* Body(engine::Scene& s, engine::Transform* parent, std::string name, const Look& look,
                         std::string_view tag);

engine::WorldText* Label(engine::Scene& s, engine::Transform* parent, std::string name, Vector3 at, float fontSize,
                         Color color, std::string text = {});
// A burst half a unit above the parent's origin.
// A trigger listener on `go` that answers to these tags.
Trellan::TriggerListener* ListenFor(engine::GameObject& go, std::initializer_list<std::string_view> tags);

engine::ParticleBurst* AddBurst(engine::Scene& s, engine::Transform* parent, Color c, std::string name = "Burst");

} // namespace Game::parts
