#pragma once
// Small edits of screen-UI elements: click listeners, alpha, rect sizes and edges,
// scroll positions, and whether the pointer is over the UI.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Runtime;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
}

namespace Trellan {

class ButtonExtension {
public:
    // Each call adds one more listener (adding the same action twice calls it twice).
    // Returns the listener's id.
    static int AddListener(engine::ui::Button& button, std::function<void()> action);
    // Alpha of the button's image colour, not clamped. A button with no image is
    // left alone (with a logged error).
    static void SetAlpha(engine::ui::Button& button, float value);
};

class ImageExtension {
public:
    // Not clamped.
    static void SetAlpha(engine::ui::Image& image, float value);
};

class RectTransformExtension {
public:
    static void SetWidth(engine::ui::RectTransform& rt, float width);
    static void SetHeight(engine::ui::RectTransform& rt, float height);
    static float GetWidth(const engine::ui::RectTransform& rt);
    static float GetHeight(const engine::ui::RectTransform& rt);
    // Lower-left edge offsets.
    static engine::ui::RectTransform& Left(engine::ui::RectTransform& rt, float x);
    static engine::ui::RectTransform& Bottom(engine::ui::RectTransform& rt, float y);
    // Upper-right edges, given as insets: the offset becomes minus the value.
    static engine::ui::RectTransform& Right(engine::ui::RectTransform& rt, float x);
    static engine::ui::RectTransform& Top(engine::ui::RectTransform& rt, float y);
};

class ScrollRectExtension {
public:
    // After a layout pass: minus (the viewport's local position + the child's local
    // position), the content position that brings the child into view.
    static engine::Vector2 GetSnapToPositionToBringChildIntoView(engine::ui::ScrollRect& instance,
                                                                 engine::ui::RectTransform& child);
};

class UIUtilities {
public:
    // Whether the pointer is over a UI element that takes pointer hits.
    static bool IsPointerOverUIElement(engine::Runtime& runtime);
    // The UI objects under the pointer, topmost first (empty when none).
    static std::vector<engine::GameObject*> GetEventSystemRaycastResults(engine::Runtime& runtime);
    // All screen UI sits on the UI layer, so any hit counts.
    static bool IsPointerOverUIElement(const std::vector<engine::GameObject*>& hits) { return !hits.empty(); }
};

} // namespace Trellan
