#pragma once
// The scene side of rendering: a runtime service that owns the render assets and the
// renderer (null headless, GL in a window), keeps the registries of what draws, and
// at the Render phase refills one reused RenderFrame from them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer;
class WorldText;
class ParticleBurst;
class TrailRenderer;
class SceneCamera;
class DirectionalLightSource;

class Graphics final : public RuntimeService {
public:
    explicit Graphics(Runtime& rt);
    ~Graphics() override;


    RenderAssets& assets() { return assets_; }
    // Fonts are loaded on first use (text measuring needs them headless too).
    FontLibrary& fonts();
    RenderFrame& frame() { return frame_; }
    Renderer& renderer() { return *renderer_; }
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    const RenderStats& stats() const { return renderer_->Stats(); }

    // Size of the render target in pixels (the window's drawable size).
    glm::ivec2 targetSize() const { return targetSize_; }
    void SetTargetSize(glm::ivec2 size) { targetSize_ = size; }

    // Scene lighting.
    Color sky{0.45f, 0.7f, 0.95f, 1.f};
    Color ambient{0.45f, 0.45f, 0.5f, 1.f};
    Fog fog;

    // UI toolkits add their items after the 3D lists are built.
    int AddOverlayEmitter(std::function<void(RenderFrame&)> emit);
    void RemoveOverlayEmitter(int id);

    // The camera used for the main view: the enabled SceneCamera with the highest depth.
    SceneCamera* mainCamera() const;

    // Builds the frame without drawing (tests read it).
    void BuildFrame();
    // Builds and draws; the app presents (swaps) afterwards.
    void Render();
    bool autoRender = true; // draw at the Render phase

    // Registries, kept by the components themselves.
    template <class T> struct Registry {
        std::vector<T*> items;
        void Add(T* t, int& index) {
            index = int(items.size());
            items.push_back(t);
        }
        void Remove(int& index) {
            if (index < 0) return;
            T* last = items.back();
            items[size_t(index)] = last;
            last->registryIndex_ = index;
            items.pop_back();
            index = -1;
        }
    };
    Registry<MeshRenderer> meshes;
    Registry<WorldText> texts;
    Registry<ParticleBurst> particles;
    Registry<TrailRenderer> trails;
    Registry<SceneCamera> cameras;
    Registry<DirectionalLightSource> lights; // the first enabled one is the sun

private:
    Runtime& rt_;
    RenderAssets assets_;
    bool fontsLoaded_ = false;
    std::unique_ptr<Renderer> renderer_;
    RenderFrame frame_;
    glm::ivec2 targetSize_{540, 960};
    int hook_ = 0;
    struct Emitter { int id; std::function<void(RenderFrame&)> fn; };
    std::vector<Emitter> emitters_;
    int nextEmitter_ = 1;
};

} // namespace engine
