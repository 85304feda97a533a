#include "game/world/obstacles/Slower.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"

namespace Game {

namespace {
// The texture repeats every unit, so the offset wraps to keep its precision.
float Scroll(float offset, float speed, float dt) { return std::fmod(offset + dt * speed, 1.f); }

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

void Slower::PlayerLeft() {
    if (PlayerBase* p = links.Player()) p->ChangeState(PlayerStates::Move);
}

void SlowerCollision::OnTriggerEnter(engine::Collider& other) {
    if (_slower && other.CompareTag(GlobalVariables::TagPlayer)) _slower->PlayerEntered();
}

void SlowerCollision::OnTriggerExit(engine::Collider& other) {
    if (_slower && other.CompareTag(GlobalVariables::TagPlayer)) _slower->PlayerLeft();
}

void SlowerMove::Start() {
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) _bandMaterial = &r->material();
}

void SlowerMove::Update() {
    _offset = Scroll(_offset, _bandSpeed, runtime().time().deltaTime);
    if (_bandMaterial) _bandMaterial->SetMainTextureOffset({0, -_offset});
}

void ConveyorMove::Start() {
    // A belt's material is its own; scrolling the shared one keeps what the colour
    // listeners set on it in view.
    engine::MeshRenderer* r = _renderer ? _renderer : gameObject().GetComponent<engine::MeshRenderer>();
    if (r) _bandMaterial = r->sharedMaterial() ? r->sharedMaterial().get() : &r->material();
}

void ConveyorMove::Update() {
    _offset = Scroll(_offset, _bandSpeed, runtime().time().deltaTime);
    if (!_bandMaterial) return;
    _bandMaterial->SetVector("_Offset", {-0.2f, 0, -_offset, 0});
    _bandMaterial->SetMainTextureOffset({0, -_offset});
}

} // namespace Game
