#pragma once
// Builds the pass's screen parts into the game scene's main canvas: the pass button
// on the start panel, the pass popup, the reward popup, the boost badges and the key
// fly-in. Icons are drawn in code.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/RenderTypes.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class RectTransform;
}

namespace Game {

class BattlePassPopup;

// The pass icons by name ("coin", "ticket", "key", ...), drawn once per runtime.
class PassIcons final : public engine::RuntimeService {
public:
    explicit PassIcons(engine::Runtime& runtime) : _runtime(runtime) {}
    engine::SpriteHandle Get(const std::string& name);

private:
    struct Entry {
        std::string name;
        engine::SpriteHandle sprite;
    };
    engine::Runtime& _runtime;
    std::vector<Entry> _icons;
};

// Into the scene being built, after the main canvas.
void BuildPassUi(engine::Scene& scene);

// Opens the pass popup of the active scene as its button does; false when there is none.
bool ShowPassPopup(engine::Runtime& runtime);

// The pass popup alone under `root` (hidden); its content is built when it first shows.
BattlePassPopup* BuildPassPopup(engine::ui::RectTransform* root);

} // namespace Game
