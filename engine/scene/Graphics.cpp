/*
 * Fills one reused RenderFrame from flat registries of enabled components and hands it to the
 * current renderer. A Render-phase hook calls Render, which either runs BuildFrame and draws or,
 * when the renderer draws nothing, only refreshes the UI layouts. BuildFrame sets the camera and
 * sun first, since culling needs the camera, then walks meshes, labels, particles and trails, and
 * ends with the overlay emitters and the UI. Registries hold raw pointers that components add and
 * remove themselves.
 */
#include "engine/scene/Graphics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/HookOrder.h"
#include "engine/core/Log.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/UISystem.h"

namespace engine {

Graphics::Graphics(Runtime& rt) : rt_(rt), renderer_(std::make_unique<NullRenderer>()) {
    // Room for a busy level up front, so bursts and new labels mid-run do not grow
    // the frame's lists.
    meshes.items.reserve(4096);
    texts.items.reserve(1024);
    particles.items.reserve(1024);
    trails.items.reserve(512);
    frame_.meshes.reserve(4096);
    frame_.labels.reserve(512);
    frame_.particles.reserve(4096);
    frame_.trails.reserve(512);
    frame_.trailPoints.reserve(512 * 48);
    frame_.ui.reserve(1024);
    frame_.textPool.reserve(16384);
    hook_ = rt_.AddHook(Phase::Render, [this] {
        if (autoRender) Render();
    }, hook_order::kGraphics);
}

// The hook captures `this`, so it has to be gone before the object is.
Graphics::~Graphics() { rt_.RemoveHook(hook_); }

FontLibrary& Graphics::fonts() {
    // Set before loading, so a failed load is logged once and not tried again every frame.
    if (!fontsLoaded_) {
        fontsLoaded_ = true;
        std::string err = assets_.fonts.LoadDefaults();
        if (!err.empty()) Log::Error("fonts: ", err);
    }
    return assets_.fonts;
}

void Graphics::SetRenderer(std::unique_ptr<Renderer> renderer) {
    // A null argument falls back to the null renderer, because renderer(), stats() and Render
    // dereference the pointer unchecked.
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

int Graphics::AddOverlayEmitter(std::function<void(RenderFrame&)> emit) {
    // Ids count up from 1 and are not reused, so a stale id can't remove a later emitter. Emitters
    // run in the order they were added.
    emitters_.push_back({nextEmitter_, std::move(emit)});
    return nextEmitter_++;
}

void Graphics::RemoveOverlayEmitter(int id) {
    emitters_.erase(std::remove_if(emitters_.begin(), emitters_.end(), [id](auto& e) { return e.id == id; }),
                    emitters_.end());
}

SceneCamera* Graphics::mainCamera() const {
    SceneCamera* best = nullptr;
    for (SceneCamera* c : cameras.items)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

namespace {
// The six planes of a view-projection's clip volume, normalised, pointing inwards.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores columns; after the transpose t[i] is row i. A point is inside when -w <= x,
        // y, z <= w, so row 3 plus row 0 is the left plane (w + x >= 0) and row 3 minus row 0 the
        // right one.
        const Matrix4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        for (Vector4& p : planes) {
            const float len = glm::length(Vector3(p));
            // Dividing by the normal's length turns the plane equation into a world distance,
            // which Touches can compare with a radius.
            if (len > 0) p /= len;
        }
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
    // though it is outside, which costs a draw but never drops a visible mesh.
    bool Touches(const Vector3& c, float r) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};
} // namespace

void Graphics::BuildFrame() {
    fonts();
    RenderFrame& f = frame_;
    f.Clear();
    f.sky = sky;
    f.ambient = ambient;
    f.fog = fog;
    SceneCamera* cam = mainCamera();
    if (cam) f.camera = cam->ToRenderCamera(targetSize_);
    // Without a camera nothing is culled (tests read such frames).
    const Frustum frustum(f.camera.projection * f.camera.view);
    if (!lights.items.empty()) {
        const DirectionalLightSource* sun = lights.items.front();
        f.light.direction = sun->transform().forward();
        f.light.color = sun->color;
        f.light.intensity = sun->intensity;
    }
    for (MeshRenderer* m : meshes.items) {
        if (!m->mesh) continue;
        MeshRenderer::DrawCache& c = m->drawCache_;
        const unsigned stamp = m->transform().changeStamp();
        const uint32_t version = assets_.meshes.Version(m->mesh);
        // A negative radius marks a cache that was never filled. Anything new that affects the
        // model matrix or the bounds must join this test, or a mesh keeps its old place and
        // culling sphere.
        if (c.radius < 0 || stamp != c.stamp || c.mesh != m->mesh.id || c.meshVersion != version ||
            c.meshMatrix != m->meshMatrix) {
            c.stamp = stamp;
            c.mesh = m->mesh.id;
            c.meshVersion = version;
            c.meshMatrix = m->meshMatrix;
            c.model = m->transform().localToWorldMatrix() * m->meshMatrix;
            const MeshData& data = assets_.meshes.Get(m->mesh);
            const Vector3 mid = 0.5f * (data.boundsMin + data.boundsMax);
            const float half = 0.5f * glm::length(data.boundsMax - data.boundsMin);
            // The longest axis scales the sphere: a unit cube has half diagonal 0.866, and
            // stretched to 2 along one axis it gets radius 1.73.
            const float scale = std::max({glm::length(Vector3(c.model[0])), glm::length(Vector3(c.model[1])),
                                          glm::length(Vector3(c.model[2]))});
            c.center = Vector3(c.model * Vector4(mid, 1));
            c.radius = half * scale;
        }
        if (cam && !frustum.Touches(c.center, c.radius)) continue;
        // The material is read outside the cache, so a colour change shows without the object
        // moving.
        f.AddMesh(m->mesh, c.model, m->drawMaterial(), m->layerMask);
    }
    for (WorldText* t : texts.items) {
        if (t->text().empty()) continue;
        // A label shrinks and grows with its object, as when a passed gate scales away.
        const glm::mat4& m = t->transform().localToWorldMatrix();
        const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
        if (scale <= 1e-4f) continue;
        // Only the font size takes the scale: 0.6 on an object at half scale gives 0.3. The offset
        // is added in world axes, neither rotated nor scaled.
        auto& l = f.AddLabel(t->text(), Vector3(m[3]) + t->offset, t->fontSize * scale, t->color, t->alignment);
        l.font = t->font;
    }
    for (ParticleBurst* p : particles.items) p->Fill(f);
    for (TrailRenderer* t : trails.items) t->Fill(f);
    // An emitter must not add or remove emitters from inside its call, as that changes the vector
    // being walked.
    for (auto& e : emitters_) e.fn(f);
    if (auto* ui = rt_.FindService<ui::UISystem>()) {
        ui->SetAssets(&assets_);
        ui->Render(f, Vector2(targetSize_));
    }
}

void Graphics::Render() {
    renderer_->Begin();
    if (!renderer_->DrawsFrames()) {
        // Nobody looks at a headless frame; the UI still needs its layouts for hit tests.
        fonts();
        if (auto* ui = rt_.FindService<ui::UISystem>()) {
            ui->SetAssets(&assets_);
            ui->RebuildLayouts();
        }
        return;
    }
    BuildFrame();
    renderer_->Draw(frame_);
}

} // namespace engine
