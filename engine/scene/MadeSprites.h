#pragma once
// Sprites drawn in code, made once into the runtime's graphics and then found by
// key. The cache belongs to the runtime, so two runtimes never share a sprite and
// no handle is kept past the graphics it points into.
//     rt.Service<MadeSprites>().Get("Arrow", [](Graphics& g) { return g.assets().sprites.Add(...); });
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/scene/Graphics.h"

namespace engine {

class MadeSprites final : public RuntimeService {
public:
    // Made after the graphics, so it goes before them.
    explicit MadeSprites(Runtime& rt) : graphics_(rt.Service<Graphics>()) {}

    // The sprite made under `key`, made now by `make(Graphics&)` when there is none.
    // A linear look-up: templates and panels ask while they are built, never per frame.
    template <class Make>
    SpriteHandle Get(std::string_view key, Make&& make) {
        for (const Entry& e : made_)
            if (e.key == key) return e.sprite;
        const SpriteHandle sprite = std::forward<Make>(make)(graphics_);
        made_.push_back({std::string(key), sprite});
        return sprite;
    }

private:
    struct Entry {
        std::string key;
        SpriteHandle sprite;
    };
    Graphics& graphics_;
    std::vector<Entry> made_;
};

} // namespace engine
