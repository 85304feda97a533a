/*
 * Implements the drawing components that Graphics walks each frame. Bursts and trails advance in
 * Update and LateUpdate, then their Fill copies the live state into the frame without changing the
 * simulation. Bursts borrow fixed-size blocks from a pool shared across the runtime, while a trail
 * keeps its own ring of points. Materials are shared until a renderer asks for its own, and
 * cameras turn their transform and settings into a render camera on demand.
 */
#include "engine/scene/Renderers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace engine {

// ---- MaterialAsset ----------------------------------------------------------------
void MaterialAsset::SetColor(const std::string& property, Color c) {
    // Both names share one slot, so a colour set as "_BaseColor" reads back as "_Color". Names
    // other than these and "_EmissionColor" go into the map and don't reach `params`.
    if (property == "_Color" || property == "_BaseColor")
        params.color = c;
    else if (property == "_EmissionColor")
        params.emission = c;
    else
        colors_[property] = c;
}
Color MaterialAsset::GetColor(const std::string& property) const {
    if (property == "_Color" || property == "_BaseColor") return params.color;
    if (property == "_EmissionColor") return params.emission;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::Black() : it->second;
}
float MaterialAsset::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.f : it->second;
}
Vector4 MaterialAsset::GetVector(const std::string& property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4(0) : it->second;
}

// Once taken, the own instance stops following the shared material until SetSharedMaterial drops
// it. That call also destroys the object behind the returned reference, so don't keep it across
// one.
MaterialAsset& MeshRenderer::material() {
    if (ownInUse_) return *own_;
    if (!own_) own_ = shared_ ? std::make_unique<MaterialAsset>(*shared_) : std::make_unique<MaterialAsset>();
    else *own_ = shared_ ? *shared_ : MaterialAsset{}; // into the storage made ahead
    ownInUse_ = true;
    return *own_;
}

void MeshRenderer::PrepareMaterial() {
    // Whatever is copied here may be out of date by the first material() call, which is why that
    // call copies the shared one again.
    if (!own_) own_ = shared_ ? std::make_unique<MaterialAsset>(*shared_) : std::make_unique<MaterialAsset>();
}

// ---- SceneCamera --------------------------------------------------------------------
Camera SceneCamera::ToRenderCamera(glm::ivec2 target) const {
    Camera c;
    c.SetPose(transform().position(), transform().rotation());
    float aspect = target.y > 0 ? float(target.x) / float(target.y) : 1.f;
    c.SetPerspective(fieldOfView, aspect, nearClip, farClip);
    c.cullingMask = cullingMask;
    return c;
}

Vector3 SceneCamera::WorldToScreenPoint(const Vector3& world) const {
    glm::ivec2 size = runtime().Service<Graphics>().targetSize();
    return ToRenderCamera(size).WorldToScreen(world, glm::vec2(size));
}

void SceneCamera::ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const {
    glm::ivec2 size = runtime().Service<Graphics>().targetSize();
    Camera c = ToRenderCamera(size);
    // Pixels run down from the top left and clip space runs up from the centre, hence the flipped
    // y. On a 540x960 target, pixel (270, 240) becomes (0, 0.5).
    glm::vec2 ndc{2.f * pixel.x / float(size.x) - 1.f, 1.f - 2.f * pixel.y / float(size.y)};
    glm::mat4 inv = glm::inverse(c.projection * c.view);
    // The same screen point is unprojected at both ends of the depth range. After the divide by w,
    // the origin lies on the near plane, not at the camera's position.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1), farP = inv * glm::vec4(ndc, 1, 1);
    origin = Vector3(nearP) / nearP.w;
    direction = glm::normalize(Vector3(farP) / farP.w - origin);
}

// ---- ParticleBurst ----------------------------------------------------------------
namespace {
// Storage of bursts that are not playing, kept for the next burst that plays.
// Made ahead for as many bursts as play at once in a busy moment (8 KiB each), so
// a burst that starts in play takes one rather than allocating.
struct ParticleBlocks : RuntimeService {
    static constexpr size_t kAhead = 32;
    explicit ParticleBlocks(Runtime&) {
        free.reserve(4 * kAhead);
        for (size_t i = 0; i < kAhead; ++i) free.push_back(std::make_unique<ParticleBurst::Block>());
    }
    std::vector<std::unique_ptr<ParticleBurst::Block>> free;
};
} // namespace

ParticleBurst::~ParticleBurst() { ReturnBlock(); }

void ParticleBurst::ReturnBlock() {
    if (!parts_) return;
    // Once the runtime's services are going the block is simply freed.
    if (auto* blocks = runtime().FindService<ParticleBlocks>()) blocks->free.push_back(std::move(parts_));
    parts_.reset();
}

void ParticleBurst::Emit(int count) { Emit(count, transform().position()); }

void ParticleBurst::Emit(int count, const Vector3& at) {
    Random& random = runtime().Service<Random>();
    // A block may still be held here after Clear, which only zeroes the count; it is then reused.
    if (count > 0 && !parts_) {
        auto& free = runtime().Service<ParticleBlocks>().free;
        if (free.empty()) {
            parts_ = std::make_unique<Block>();
        } else {
            parts_ = std::move(free.back());
            free.pop_back();
        }
    }
    // Particles beyond the capacity are dropped: with 250 alive, Emit(20) adds 6.
    for (int i = 0; i < count && count_ < kCapacity; ++i) {
        // y is fixed at 1 before normalising, so the vector can't be zero and always points
        // upwards.
        Vector3 dir{random.Range(-1.f, 1.f) * settings.spread, 1.f, random.Range(-1.f, 1.f) * settings.spread};
        dir = glm::normalize(dir);
        (*parts_)[size_t(count_++)] = {at, dir * settings.speed * random.Range(0.6f, 1.f), 0.f,
                                       settings.lifetime * random.Range(0.7f, 1.f)};
    }
    // Before Start there is nothing to wake: Start leaves a burst that already has particles on
    // the update list.
    if (count_ > 0 && started()) WakeUpdates();
}

void ParticleBurst::Start() {
    (void)runtime().Service<ParticleBlocks>(); // made with the scene, not at the first burst in play
    if (count_ == 0) SleepUpdates();
}

void ParticleBurst::Update() {
    // Reached on the update after the last particle died. The block goes back before sleeping,
    // since no further Update would return it.
    if (count_ == 0) {
        ReturnBlock();
        SleepUpdates();
        return;
    }
    float dt = runtime().time().deltaTime;
    for (int i = 0; i < count_;) {
        P& p = (*parts_)[size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live particle fills the gap and `i` stays put, so the moved one is aged in
            // this same pass.
            p = (*parts_)[size_t(--count_)];
            continue;
        }
        p.vel.y += settings.gravity * dt;
        p.pos += p.vel * dt;
        ++i;
    }
}

void ParticleBurst::Fill(RenderFrame& f) const {
    for (int i = 0; i < count_; ++i) {
        const P& p = (*parts_)[size_t(i)];
        // Runs from 0 at birth towards 1 at death, while the size shrinks to half, 0.15 to 0.075
        // by default.
        float t = p.life > 0 ? p.age / p.life : 1.f;
        f.AddParticle(p.pos, settings.size * (1.f - 0.5f * t), Lerp(settings.color, settings.endColor, t), settings.sprite);
    }
}

// ---- TrailRenderer -------------------------------------------------------------------
void TrailRenderer::LateUpdate() {
    float now = float(runtime().time().time);
    // Drop points older than the trail's time.
    while (count_ > 0) {
        // `head_` is the next slot to write, so the oldest point sits `count_` slots behind it.
        // With head 3 and count 5 that is (3 - 5 + 48) % 48 = 46.
        int tail = (head_ - count_ + kCapacity) % kCapacity;
        if (now - pts_[size_t(tail)].t <= time) break;
        --count_;
    }
    // Checked after the expiry above, so a trail that stops emitting still runs out.
    if (!emitting) return;
    pts_[size_t(head_)] = {transform().position(), now};
    head_ = (head_ + 1) % kCapacity;
    // When full, the write above has replaced the oldest point. The default 0.25 s fits in 48
    // points up to 192 updates a second; beyond that the trail gets shorter in time.
    if (count_ < kCapacity) ++count_;
}

void TrailRenderer::Fill(RenderFrame& f) const {
    if (count_ < 2) return;
    // Copies newest first, so the ribbon starts at the object. The added capacity keeps the left
    // side of % from going negative.
    for (int i = 0; i < count_; ++i) scratch_[size_t(i)] = pts_[size_t((head_ - 1 - i + 2 * kCapacity) % kCapacity)].pos;
    auto& t = f.AddTrail(scratch_.data(), uint32_t(count_), width, color);
    // Same colour with zero alpha, so the tail fades without changing hue.
    t.tailColor = Color(color.r, color.g, color.b, 0.f);
}

} // namespace engine
