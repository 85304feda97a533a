#pragma once
// Material slots of mesh renderers and the colour of world labels.
#include <memory>

namespace engine {
class MaterialAsset;
class MeshRenderer;
class WorldText;
}

namespace Trellan {

class RendererExtension {
public:
    // This renderer's own material slot index becomes a copy of material; other
    // users of the shared material are untouched. Throws std::out_of_range for a
    // slot the renderer lacks (a mesh renderer has the one slot 0).
    static void SetMaterial(engine::MeshRenderer& renderer, const engine::MaterialAsset& material, int index);
    // The shared slot instead: every user of the renderer's material sees the change.
    static void SetSharedMaterial(engine::MeshRenderer& renderer, std::shared_ptr<engine::MaterialAsset> material,
                                  int index);
};

class TextLabelExtension {
public:
    // Alpha of the label's colour, clamped into 0..1.
    static void SetAlpha(engine::WorldText& label, float value);
};

} // namespace Trellan
