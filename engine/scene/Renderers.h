#pragma once
// Components that draw: meshes with materials, cameras, the sun, world labels that
// face the camera, particle bursts and trails. Each registers with Graphics while
// enabled, so a frame walks flat lists and never searches the scene.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Graphics.h"

namespace engine {

// A material that several renderers can share. Named properties follow the usual
// shader names: "_Color", "_EmissionColor", "_MainTex" offset; others are kept for
// game code to read back.
class MaterialAsset {
public:
    MaterialAsset() = default;
    explicit MaterialAsset(Color c) { params.color = c; }
    Material params;
    std::string name;

    Color color() const { return params.color; }
    void SetColor(Color c) { params.color = c; }
    void SetColor(const std::string& property, Color c);
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    float GetFloat(const std::string& property) const;
    void SetVector(const std::string& property, Vector4 v) { vectors_[property] = v; }
    Vector4 GetVector(const std::string& property) const;
    Vector2 mainTextureOffset() const { return params.textureOffset; }
    void SetMainTextureOffset(Vector2 o) { params.textureOffset = o; }

private:
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, Color> colors_;
    std::unordered_map<std::string, Vector4> vectors_;
};

class MeshRenderer : public Component {
public:
    MeshHandle mesh;
    uint32_t layerMask = 1;
    // Extra local transform of the drawn mesh (size of a box, offset of a part).
    Matrix4 meshMatrix{1.f};

    // The shared material (every user sees changes).
    const std::shared_ptr<MaterialAsset>& sharedMaterial() const { return shared_; }
    void SetSharedMaterial(std::shared_ptr<MaterialAsset> m) {
        shared_ = std::move(m);
        own_.reset();
        ownInUse_ = false;
    }
    // This renderer's own instance, copied from the shared one on first use.
    MaterialAsset& material();
    // Makes the own instance's storage now without taking it: until material() is
    // first called the renderer still draws (and follows) the shared one, and that
    // call then copies into the storage made here rather than allocating in play.
    void PrepareMaterial();
    const Material& drawMaterial() const {
        return ownInUse_ ? own_->params : (shared_ ? shared_->params : fallback_);
    }

    void OnEnable() override { runtime().Service<Graphics>().meshes.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().meshes.Remove(registryIndex_); }

    int registryIndex_ = -1;

private:
    friend class Graphics;
    // What Graphics drew last time: the model matrix and a bounding sphere, kept
    // while the transform's stamp, the mesh matrix and the mesh stay the same, so a
    // still object costs a few compares a frame.
    struct DrawCache {
        Matrix4 model{1.f};
        Matrix4 meshMatrix{0.f};
        Vector3 center{0.f};
        float radius = -1;
        unsigned stamp = 0;
        uint32_t mesh = 0, meshVersion = 0;
    };
    DrawCache drawCache_;
    std::shared_ptr<MaterialAsset> shared_;
    std::unique_ptr<MaterialAsset> own_;
    bool ownInUse_ = false; // own_ may be made ahead and not yet taken
    Material fallback_;
};

class SceneCamera : public Component {
public:
    float fieldOfView = 60.f;
    float nearClip = 0.1f;
    float farClip = 500.f;
    float depth = 0; // the highest enabled depth is the main camera
    uint32_t cullingMask = ~0u;

    // The render camera for a target of this size.
    Camera ToRenderCamera(glm::ivec2 target) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // A ray through a screen pixel (top-left origin): origin and direction.
    void ScreenPointToRay(Vector2 pixel, Vector3& origin, Vector3& direction) const;

    void OnEnable() override { runtime().Service<Graphics>().cameras.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().cameras.Remove(registryIndex_); }
    int registryIndex_ = -1;
};

// The sun: shines along its transform's forward.
class DirectionalLightSource : public Component {
public:
    Color color = Color::White();
    float intensity = 1.f;

    void OnEnable() override { runtime().Service<Graphics>().lights.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().lights.Remove(registryIndex_); }
    int registryIndex_ = -1;
};

// A text in the world that faces the camera.
class WorldText : public Component {
public:
    const std::string& text() const { return text_; }
    // Copied into the kept text, so a label changed in play reuses its room.
    void SetText(std::string_view t) { text_.assign(t); }
    void ReserveText(size_t length) { text_.reserve(length); }
    float fontSize = 0.6f; // em height in world units
    Color color = Color::White();
    HAlign alignment = HAlign::Center;
    Vector3 offset{0.f};
    FontHandle font;
    Color GetColor() const { return color; }

    void OnEnable() override { runtime().Service<Graphics>().texts.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().texts.Remove(registryIndex_); }
    int registryIndex_ = -1;

private:
    std::string text_;
};

// Bursts of camera-facing quads: Emit spawns, each particle flies, falls and fades.
// A burst holds particle storage only while it plays (blocks reused across the
// runtime) and is off the update list while idle, so idle bursts cost nothing.
class ParticleBurst : public Component {
public:
    static constexpr int kCapacity = 256;
    struct P { Vector3 pos, vel; float age, life; };
    using Block = std::array<P, kCapacity>;
    ~ParticleBurst() override;
    struct Settings {
        float speed = 4.f;
        float spread = 1.f;      // 0: along up, 1: any direction of the upper half
        float lifetime = 0.8f;
        float size = 0.15f;
        float gravity = -9.f;
        Color color = Color::White();
        Color endColor = Color::Clear();
        SpriteHandle sprite = SpriteLibrary::Builtin(BuiltinSprite::SoftDot);
    } settings;

    void Emit(int count);
    void Emit(int count, const Vector3& at);
    void Clear() { count_ = 0; }
    bool isPlaying() const { return count_ > 0; }
    int aliveCount() const { return count_; }

    void Update() override;
    void Start() override;
    void OnEnable() override { runtime().Service<Graphics>().particles.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().particles.Remove(registryIndex_); }
    void Fill(RenderFrame& f) const;
    int registryIndex_ = -1;

private:
    void ReturnBlock();
    std::unique_ptr<Block> parts_; // while playing
    int count_ = 0;
};

// A ribbon behind a moving object over the last `time` seconds.
class TrailRenderer : public Component {
public:
    static constexpr int kCapacity = 48;
    float time = 0.25f;
    float width = 0.12f;
    Color color = Color::White();
    bool emitting = true;
    void Clear() { count_ = 0; }

    void LateUpdate() override;
    void OnEnable() override { runtime().Service<Graphics>().trails.Add(this, registryIndex_); }
    void OnDisable() override { runtime().Service<Graphics>().trails.Remove(registryIndex_); }
    void Fill(RenderFrame& f) const;
    int registryIndex_ = -1;

private:
    struct Pt { Vector3 pos; float t; };
    std::array<Pt, kCapacity> pts_{};
    int head_ = 0, count_ = 0;
    mutable std::array<glm::vec3, kCapacity> scratch_{};
};

} // namespace engine
