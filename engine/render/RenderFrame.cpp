/*
 * Builds camera matrices and collects a frame's draw items. The Add methods append an item and
 * return a reference through which the caller can set the remaining fields; texts and trail points
 * go into shared pools that items address by offset. PushClip and PopClip keep a stack of rects,
 * and each UI item copies the current one as it is added, so the order of these calls decides what
 * is clipped.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::SetPose(const glm::vec3& pos, const glm::quat& rotation) {
    position = pos;
    // With no rotation at (0, 0, -10), the world origin is at z = 10 after the inverse and -10
    // after the mirror, in front of a GL camera.
    glm::mat4 world = glm::translate(glm::mat4(1.f), pos) * glm::mat4_cast(rotation);
    // GL cameras look down -Z; ours look down +Z, so mirror Z after the inverse pose.
    view = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

void Camera::LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 f = target - eye;
    // When eye and target coincide there is no direction, and normalizing a zero vector would give
    // NaN.
    if (glm::dot(f, f) < 1e-12f) f = {0, 0, 1};
    f = glm::normalize(f);
    // Looking straight up or down with the default up leaves no sideways axis to derive from the
    // two vectors, so +Z takes its place.
    glm::vec3 u = std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
    // quatLookAtLH points +Z along the direction, matching SetPose.
    SetPose(eye, glm::quatLookAtLH(f, u));
}

void Camera::SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    projection = glm::perspective(glm::radians(fovYDegrees), aspect > 0 ? aspect : 1.f, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world, glm::vec2 size) const {
    glm::vec4 clip = projection * view * glm::vec4(world, 1);
    // A point level with the eye has w near zero and no finite screen position; z = -1 reports it
    // as behind.
    if (std::abs(clip.w) < 1e-9f) return {0, 0, -1};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // On an 800 x 600 target, ndc (0, 0) gives pixel (400, 300) and ndc y = 1 gives row 0, the
    // top. With a perspective projection z is the distance ahead of the camera.
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, clip.w > 0 ? clip.w : -1.f};
}

void RenderFrame::Clear() {
    meshes.clear();
    labels.clear();
    particles.clear();
    trails.clear();
    trailPoints.clear();
    ui.clear();
    overlayVertices.clear();
    overlayIndices.clear();
    overlayDraws.clear();
    textPool.clear();
    // An unmatched PushClip must not clip the next frame. The old rects can stay, since slots at
    // or above the depth are written before they are read.
    clipDepth_ = 0;
}

// The reference may dangle after the next AddMesh, as push_back can move the storage; the other
// Add methods behave alike.
MeshDraw& RenderFrame::AddMesh(MeshHandle mesh, const glm::mat4& model, const Material& material, uint32_t layer) {
    meshes.push_back({mesh, material, model, layer});
    return meshes.back();
}

uint32_t RenderFrame::AppendText(std::string_view text) {
    // An offset stays right when the pool grows and moves, which a pointer or string_view into it
    // would not.
    uint32_t offset = uint32_t(textPool.size());
    textPool.append(text);
    return offset;
}

WorldLabel& RenderFrame::AddLabel(std::string_view text, const glm::vec3& position, float size, Color color,
                                  HAlign align) {
    WorldLabel l;
    l.textOffset = AppendText(text);
    l.textLength = uint32_t(text.size());
    l.position = position;
    l.size = size;
    l.color = color;
    l.align = align;
    labels.push_back(l);
    return labels.back();
}

Particle& RenderFrame::AddParticle(const glm::vec3& position, float size, Color color, SpriteHandle sprite) {
    Particle p;
    p.position = position;
    p.size = size;
    p.color = color;
    p.sprite = sprite;
    particles.push_back(p);
    return particles.back();
}

Trail& RenderFrame::AddTrail(const glm::vec3* points, uint32_t count, float headWidth, Color headColor) {
    Trail t;
    t.firstPoint = uint32_t(trailPoints.size());
    t.pointCount = count;
    t.headWidth = headWidth;
    t.headColor = headColor;
    // The tail keeps the head's rgb, so the ribbon fades out without shifting colour.
    t.tailColor = {headColor.r, headColor.g, headColor.b, 0.f};
    // Without points the trail is still added, with a count of zero, so the caller gets a valid
    // reference.
    if (points && count) trailPoints.insert(trailPoints.end(), points, points + count);
    else t.pointCount = 0;
    trails.push_back(t);
    return trails.back();
}

void RenderFrame::ApplyClip(UiItem& item) const {
    if (clipDepth_ > 0) {
        item.clipped = true;
        item.clip = clipStack_[std::min(clipDepth_, kMaxClipDepth) - 1];
    }
}

UiItem& RenderFrame::AddRect(const glm::vec4& rect, Color color, SpriteHandle sprite) {
    UiItem item;
    item.kind = UiKind::Rect;
    item.rect = rect;
    item.color = color;
    item.sprite = sprite;
    ApplyClip(item);
    ui.push_back(item);
    return ui.back();
}

UiItem& RenderFrame::AddText(std::string_view text, const glm::vec4& rect, float size, Color color, HAlign h,
                             VAlign v, bool wrap) {
    UiItem item;
    item.kind = UiKind::Text;
    item.rect = rect;
    item.color = color;
    item.textOffset = AppendText(text);
    item.textLength = uint32_t(text.size());
    item.textSize = size;
    item.hAlign = h;
    item.vAlign = v;
    item.wrap = wrap;
    ApplyClip(item);
    ui.push_back(item);
    return ui.back();
}

void RenderFrame::PushClip(const glm::vec4& rect) {
    glm::vec4 r = rect;
    if (clipDepth_ > 0) {
        const glm::vec4& p = clipStack_[std::min(clipDepth_, kMaxClipDepth) - 1];
        // Clipping (80, 80, 50, 50) inside (0, 0, 100, 100) leaves (80, 80, 20, 20). Rects that do
        // not overlap get zero width or height instead of a negative one.
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.x + r.z, p.x + p.z), y1 = std::min(r.y + r.w, p.y + p.w);
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    // Past the depth limit the innermost clip stays in force; pops still pair up.
    if (clipDepth_ < kMaxClipDepth) clipStack_[clipDepth_] = r;
    else clipStack_[kMaxClipDepth - 1] = r;
    ++clipDepth_;
}

void RenderFrame::PopClip() {
    // A surplus pop is ignored, so the depth cannot go below zero.
    if (clipDepth_ > 0) --clipDepth_;
}

} // namespace engine
