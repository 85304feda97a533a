#include "engine/scene/Graphics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/UISystem.h"

namespace engine {

Graphics::Graphics(Runtime& rt) : rt_(rt), renderer_(std::make_unique<NullRenderer>()) {
    // Room for a busy level up front, so bursts and new labels mid-run do not grow
    // the frame's lists.
    frame_.meshes.reserve(4096);
    frame_.labels.reserve(512);
    frame_.particles.reserve(4096);
    frame_.trails.reserve(512);
    frame_.trailPoints.reserve(512 * 48);
    frame_.ui.reserve(1024);
    frame_.textPool.reserve(16384);
    hook_ = rt_.AddHook(Phase::Render, [this] {
        if (autoRender) Render();
    });
}

Graphics::~Graphics() { rt_.RemoveHook(hook_); }

FontLibrary& Graphics::fonts() {
    if (!fontsLoaded_) {
        fontsLoaded_ = true;
        std::string err = assets_.fonts.LoadDefaults();
        if (!err.empty()) Log::Error("fonts: ", err);
    }
    return assets_.fonts;
}

void Graphics::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

int Graphics::AddOverlayEmitter(std::function<void(RenderFrame&)> emit) {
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

void Graphics::BuildFrame() {
    fonts();
    RenderFrame& f = frame_;
    f.Clear();
    f.sky = sky;
    f.ambient = ambient;
    f.fog = fog;
    if (SceneCamera* cam = mainCamera()) f.camera = cam->ToRenderCamera(targetSize_);
    if (!lights.items.empty()) {
        const DirectionalLightSource* sun = lights.items.front();
        f.light.direction = sun->transform().forward();
        f.light.color = sun->color;
        f.light.intensity = sun->intensity;
    }
    for (MeshRenderer* m : meshes.items) {
        if (!m->mesh) continue;
        const Material& mat = m->drawMaterial();
        f.AddMesh(m->mesh, m->transform().localToWorldMatrix() * m->meshMatrix, mat, m->layerMask);
    }
    for (WorldText* t : texts.items) {
        if (t->text().empty()) continue;
        auto& l = f.AddLabel(t->text(), t->transform().position() + t->offset, t->fontSize, t->color, t->alignment);
        l.font = t->font;
    }
    for (ParticleBurst* p : particles.items) p->Fill(f);
    for (TrailRenderer* t : trails.items) t->Fill(f);
    for (auto& e : emitters_) e.fn(f);
    if (auto* ui = rt_.FindService<ui::UISystem>()) {
        ui->SetAssets(&assets_);
        ui->Render(f, Vector2(targetSize_));
    }
}

void Graphics::Render() {
    BuildFrame();
    renderer_->Begin();
    renderer_->Draw(frame_);
}

} // namespace engine
