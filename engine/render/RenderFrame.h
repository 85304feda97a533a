#pragma once
// Everything one frame draws, as plain data. The scene side clears and refills one
// RenderFrame each frame; the vectors keep their capacity, so steady play allocates
// nothing. Texts live in one shared character pool and items refer to slices of it.
//
// 3D: +Y up, +Z forward, +X right (the scene's convention); see Camera::SetPose.
// UI: pixels of the render target, origin at the TOP-LEFT, y growing downwards,
// drawn after all 3D in the order added.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTypes.h"

namespace engine {

struct Camera {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 position{0.f};
    uint32_t cullingMask = ~0u; // draws whose layer shares no bit are skipped
    // Pixel rectangle of the target (x, y from the top-left, w, h); zero size = whole target.
    glm::vec4 viewport{0.f};
    bool clearColor = true;
    bool clearDepth = true;

    // View from a pose in the scene's convention: the camera looks along rotation * +Z
    // with rotation * +Y up and +X to the right on screen.
    void SetPose(const glm::vec3& position, const glm::quat& rotation);
    void LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    glm::vec3 Right() const { return {view[0][0], view[1][0], view[2][0]}; }
    glm::vec3 Up() const { return {view[0][1], view[1][1], view[2][1]}; }
    // Screen pixel (top-left origin) of a world point for a target size; z < 0 when behind.
    glm::vec3 WorldToScreen(const glm::vec3& world, glm::vec2 targetSize) const;
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.f, 0.5f}; // the way the light travels
    Color color = Color::White();
    float intensity = 1.f;
};

struct Fog {
    bool enabled = false;
    Color color = Color::White();
    float start = 30.f, end = 120.f; // distance from the camera
};

struct Material {
    Color color = Color::White();
    SpriteHandle texture;             // none: plain colour
    glm::vec2 textureOffset{0.f};
    glm::vec2 textureTiling{1.f};
    Color emission = Color::Clear();  // rgb added after lighting
    bool unlit = false;
    // Blended and drawn after the opaque ones; implied by color.a < 1.
    bool transparent = false;
};

struct MeshDraw {
    MeshHandle mesh;
    Material material;
    glm::mat4 model{1.f};
    uint32_t layer = 1;
};

// A text in the world that always faces the camera.
struct WorldLabel {
    uint32_t textOffset = 0, textLength = 0;
    glm::vec3 position{0.f};
    float size = 0.5f; // em height in world units
    Color color = Color::White();
    HAlign align = HAlign::Center;
    FontHandle font;
    uint32_t layer = 1;
    bool overlay = false; // drawn over the scene instead of hiding behind it
};

// A camera-facing quad.
struct Particle {
    glm::vec3 position{0.f};
    float size = 0.1f;      // world units, full width
    float rotation = 0.f;   // degrees, around the view axis
    Color color = Color::White();
    SpriteHandle sprite;    // none: a square
};

// A camera-facing ribbon through trailPoints[firstPoint .. firstPoint + pointCount),
// from its head (first point) to its tail.
struct Trail {
    uint32_t firstPoint = 0, pointCount = 0;
    float headWidth = 0.2f, tailWidth = 0.f;
    Color headColor = Color::White();
    Color tailColor = Color::Clear();
};

enum class FillMethod : uint8_t {
    None,
    Horizontal, // from the left (fromEnd: from the right)
    Vertical,   // from the bottom (fromEnd: from the top)
    Radial,     // clockwise from radialOrigin (fromEnd: counter-clockwise)
};

enum class RadialOrigin : uint8_t { Top, Right, Bottom, Left };

enum class UiKind : uint8_t { Rect, Text };

struct UiItem {
    UiKind kind = UiKind::Rect;
    glm::vec4 rect{0.f}; // x, y (top-left), w, h
    Color color = Color::White();
    bool clipped = false;
    glm::vec4 clip{0.f}; // x, y, w, h; set by PushClip
    float rotation = 0.f; // degrees, clockwise on screen about the rect's centre
    // Rect
    SpriteHandle sprite; // none: white
    bool sliced = false; // 9-slice with the sprite's border
    float sliceScale = 1.f;
    FillMethod fill = FillMethod::None;
    bool fillFromEnd = false;
    RadialOrigin radialOrigin = RadialOrigin::Top;
    float fillAmount = 1.f;
    // Text
    uint32_t textOffset = 0, textLength = 0;
    float textSize = 32.f; // em size in pixels
    FontHandle font;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    float outlineWidth = 0.f; // pixels
    Color outlineColor = Color::Black();
    glm::vec2 shadowOffset{2.f, 2.f}; // pixels, y down
    Color shadowColor = Color::Clear(); // clear: no shadow
};

// Indexed triangles drawn over everything, after the UI (the debug panel's): screen
// pixels from the top-left, a sprite and a clip rect per draw.
struct OverlayVertex {
    glm::vec2 position{0.f};
    glm::vec2 uv{0.f};
    Color color = Color::White();
};
struct OverlayDraw {
    uint32_t firstIndex = 0, indexCount = 0; // into overlayIndices, which index overlayVertices
    SpriteHandle sprite;
    glm::vec4 clip{0.f}; // x, y, w, h
};

struct RenderFrame {
    Camera camera;
    DirectionalLight light;
    Color ambient{0.4f, 0.4f, 0.45f, 1.f};
    Color sky{0.45f, 0.7f, 0.95f, 1.f}; // clear colour
    Fog fog;

    std::vector<MeshDraw> meshes;
    std::vector<WorldLabel> labels;
    std::vector<Particle> particles;
    std::vector<Trail> trails;
    std::vector<glm::vec3> trailPoints;
    std::vector<UiItem> ui;
    std::string textPool;
    std::vector<OverlayVertex> overlayVertices;
    std::vector<uint32_t> overlayIndices;
    std::vector<OverlayDraw> overlayDraws;

    // Empties the lists, keeping their storage; camera, light and sky stay.
    void Clear();

    MeshDraw& AddMesh(MeshHandle mesh, const glm::mat4& model, const Material& material, uint32_t layer = 1);
    WorldLabel& AddLabel(std::string_view text, const glm::vec3& position, float size, Color color,
                         HAlign align = HAlign::Center);
    Particle& AddParticle(const glm::vec3& position, float size, Color color, SpriteHandle sprite = {});
    // Copies the points, head first.
    Trail& AddTrail(const glm::vec3* points, uint32_t count, float headWidth, Color headColor);
    UiItem& AddRect(const glm::vec4& rect, Color color, SpriteHandle sprite = {});
    UiItem& AddText(std::string_view text, const glm::vec4& rect, float size, Color color,
                    HAlign h = HAlign::Center, VAlign v = VAlign::Middle, bool wrap = false);
    // UI items added until the matching PopClip are cut to the rect (nested clips intersect).
    void PushClip(const glm::vec4& rect);
    void PopClip();

    std::string_view Text(uint32_t offset, uint32_t length) const {
        return std::string_view(textPool).substr(offset, length);
    }

private:
    uint32_t AppendText(std::string_view text);
    void ApplyClip(UiItem& item) const;
    static constexpr int kMaxClipDepth = 16;
    glm::vec4 clipStack_[kMaxClipDepth]{};
    int clipDepth_ = 0;
};

} // namespace engine
