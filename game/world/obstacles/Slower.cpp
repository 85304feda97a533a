/*
 * Switches the player into the slowed state on entering a band and back to moving on leaving it,
 * and scrolls band and conveyor textures. Trigger events pass from the collision component to the
 * Slower beside it, which reaches the player through its links. The scrollers run apart from that:
 * each picks its material once at the start and shifts the texture offset every frame. The record
 * keeps two placements, the band's and its holder's, which is why the template builds two nodes.
 */
#include "game/world/obstacles/Slower.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/world/levelfile/RoadKindParts.h"

namespace Game {

namespace {
// The texture repeats every unit, so the offset wraps to keep its precision.
float Scroll(float offset, float speed, float dt) { return std::fmod(offset + dt * speed, 1.f); }

// As a runtime service it keeps one handle per runtime, shared by that runtime's scenes. An id of
// 0 means the texture has not been made yet.
struct StripeTexture final : engine::RuntimeService {
    explicit StripeTexture(engine::Runtime&) {}
    engine::SpriteHandle handle;
};
} // namespace

engine::SpriteHandle BandStripes(engine::Scene& scene) {
    StripeTexture& t = scene.runtime().Service<StripeTexture>();
    if (t.handle.id != 0) return t.handle;
    // Nearest texels: the stripes' edges then come out the same on every GL driver.
    constexpr int kSize = 32;
    engine::Sprite sprite;
    sprite.image = engine::Image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Rows 0 to 7 are grey, 8 to 15 white, and so on: row 10 gives 10 / 8 = 1, which is
            // odd, so 255. The 32 rows hold two whole pairs, so the texture repeats without a
            // seam.
            const uint8_t v = (y / 8) % 2 ? 255 : 200;
            sprite.image.Set(x, y, {v, v, v, 255});
        }
    sprite.smooth = false;
    t.handle = scene.runtime().Service<engine::Graphics>().assets().sprites.Add(std::move(sprite));
    return t.handle;
}

void Slower::PlayerEntered() {
    if (PlayerBase* p = links.Player()) p->ChangeState(PlayerStates::Slower);
}

// The state before the band is not remembered; leaving asks for Move outright.
void Slower::PlayerLeft() {
    if (PlayerBase* p = links.Player()) p->ChangeState(PlayerStates::Move);
}

void SlowerCollision::OnTriggerEnter(engine::Collider& other) {
    if (_slower && other.CompareTag(GlobalVariables::TagPlayer)) _slower->PlayerEntered();
}

void SlowerCollision::OnTriggerExit(engine::Collider& other) {
    if (_slower && other.CompareTag(GlobalVariables::TagPlayer)) _slower->PlayerLeft();
}

// This takes the renderer's own material, unlike the conveyor, so the scrolling stays with this
// band.
void SlowerMove::Start() {
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) _bandMaterial = &r->material();
}

void SlowerMove::Update() {
    // At speed 0.8 an offset of 0.9 and a step of 0.25 s give 1.1, which wraps to 0.1. A negative
    // speed works too: fmod keeps the sign, so the offset then runs between -1 and 0.
    _offset = Scroll(_offset, _bandSpeed, runtime().time().deltaTime);
    if (_bandMaterial) _bandMaterial->SetMainTextureOffset({0, -_offset});
}

void ConveyorMove::Start() {
    // A belt's material is its own; scrolling the shared one keeps what the colour
    // listeners set on it in view.
    engine::MeshRenderer* r = _renderer ? _renderer : gameObject().GetComponent<engine::MeshRenderer>();
    // With no shared material the renderer's own serves instead; with no renderer the pointer
    // stays null.
    if (r) _bandMaterial = r->sharedMaterial() ? r->sharedMaterial().get() : &r->material();
}

void ConveyorMove::Update() {
    _offset = Scroll(_offset, _bandSpeed, runtime().time().deltaTime);
    // The offset has already advanced, so Offset() keeps counting even when there is nothing to
    // draw it on.
    if (!_bandMaterial) return;
    _bandMaterial->SetVector("_Offset", {-0.2f, 0, -_offset, 0});
    _bandMaterial->SetMainTextureOffset({0, -_offset});
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(Slower)
GR_ROAD_RECORD(SlowerSL)

void SlowerSL::VisitFields(FieldVisitor& v) { v.Transform("ParentVariables", ParentVariables); }
// The marker sits on the band, so the holder is its parent.
void SlowerSL::OnSave() { ParentVariables = WorldPlacement(ParentOf(Marker())); }
void SlowerSL::OnSetTransform(GameObject& obj, bool) {
    // The built object is the holder; the band inside it is found through its Slower and takes the
    // envelope's values.
    Transform& band = OnBuilt<Slower>(*this, obj).transform();
    band.SetLocalPosition(ToVector(TransformVariables.Position));
    band.SetEulerAngles(ToVector(TransformVariables.Rotation));
    band.SetLocalScale(ToVector(TransformVariables.Scale));
}
void SlowerSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { ApplyWorldPlacement(obj.transform(), ParentVariables); }

// ---- the template ----------------------------------------------------------------

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

const Color kSlowerColor{0.3f, 0.35f, 0.85f, 1.f};

// Only the texture and its tiling change, so the colour already on the material goes on tinting
// the stripes.
void UseStripes(Scene& s, engine::MeshRenderer& r, engine::Vector2 tiling) {
    engine::MaterialAsset& m = r.material();
    m.params.texture = BandStripes(s);
    m.params.textureTiling = tiling;
}

} // namespace

// The band is placed inside its holder by the record's envelope; its stripes
// scroll toward the player.
GameObject* BuildSlower(Scene& s, Transform* p, const RoadKind& kind) {
    GameObject* holder = Node(s, p, std::string(kind.name));
    GameObject* band = Body(s, &holder->transform(), std::string(kind.name) + "_Body",
                            {BuiltinMesh::Cube, Color{kSlowerColor.r, kSlowerColor.g, kSlowerColor.b, 0.85f}, {3.f, 0.06f, 2.f}},
                            "");
    // These two must share an object, because the collision part looks for the Slower only on its
    // own.
    band->AddComponent<Slower>();
    band->AddComponent<SlowerCollision>();
    if (auto* r = band->GetComponent<engine::MeshRenderer>()) UseStripes(s, *r, {1.f, 2.f});
    // The offset counts texture repeats, so 0.8 moves the stripes one full repeat in 1 / 0.8 =
    // 1.25 s.
    band->AddComponent<SlowerMove>()->_bandSpeed = 0.8f;
    return holder;
}

} // namespace Game
