#pragma once
// The toast: one line of text for two seconds at the bottom centre of the screen,
// on a background the caller picks. A new toast replaces the one showing. Its canvas
// sorts above every panel; the text and its background never take a press.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace Trellan {

class Toast : public engine::Component {
public:
    static constexpr float kSeconds = 2.f;
    static constexpr int kSortingOrder = 1000;

    void Show(std::string_view text, engine::Color background);
    // Counts unscaled time, so a frozen game still clears its toast.
    void Update() override;

    bool visible() const { return _left > 0; }
    const std::string& text() const { return _shown; }
    engine::Color background() const { return _background; }

    engine::ui::Image* _back = nullptr;
    engine::ui::Text* _text = nullptr;

private:
    std::string _shown;
    engine::Color _background = engine::Color::Black();
    float _left = 0;
};

// The toast's own canvas in the scene being built; hidden until shown.
Toast* BuildToast(engine::Scene& scene);

} // namespace Trellan
