#pragma once
namespace engine { class Scene; }
namespace app {
// A scene of our own that exercises the renderer and the UI: a road strip, lit
// shapes, a world label, a panel with text, a button and a filled bar.
void BuildShowcaseScene(engine::Scene& scene);
} // namespace app
