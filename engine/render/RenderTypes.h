#pragma once
// Stable handles into the render asset libraries. Handles are indices: resolving one
// is an array access, never a lookup by name. Id 0 means "none".
#include <cstdint>

namespace engine {

template <class Tag> struct RenderHandle {
    uint32_t id = 0;
    constexpr RenderHandle() = default;
    constexpr explicit RenderHandle(uint32_t i) : id(i) {}
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const RenderHandle&) const = default;
};

using MeshHandle = RenderHandle<struct MeshTag>;
using SpriteHandle = RenderHandle<struct SpriteTag>;
using FontHandle = RenderHandle<struct FontTag>;

} // namespace engine
