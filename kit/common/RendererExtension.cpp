/*
 * Replaces a mesh renderer's material after checking the slot index, and sets the alpha of a world
 * label.
 */
#include "kit/common/RendererExtension.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Renderers.h"

namespace Trellan {
namespace {
void RequireSlot(int index) {
    // Index 1 or -1 throws here, before the callers touch the renderer.
    if (index != 0) throw std::out_of_range("RendererExtension: no material slot " + std::to_string(index));
}
} // namespace

void RendererExtension::SetMaterial(engine::MeshRenderer& renderer, const engine::MaterialAsset& material, int index) {
    RequireSlot(index);
    renderer.material() = material;
}

void RendererExtension::SetSharedMaterial(engine::MeshRenderer& renderer,
                                          std::shared_ptr<engine::MaterialAsset> material, int index) {
    RequireSlot(index);
    renderer.SetSharedMaterial(std::move(material));
}

void TextLabelExtension::SetAlpha(engine::WorldText& label, float value) {
    // 1.5 is stored as 1 and -0.2 as 0; red, green and blue keep their values.
    label.color.a = std::clamp(value, 0.f, 1.f);
}

} // namespace Trellan
