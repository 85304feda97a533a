/*
 * Adjusts screen UI elements and answers pointer queries. Alpha and edge edits read the current
 * value, change one component and write the whole back through the element's setter. The scroll
 * calculation first rebuilds layouts, then works from the resulting rect frames. Pointer queries
 * go to the runtime's event system.
 */
#include "kit/common/UIExtensions.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace Trellan {
using engine::ui::RectTransform;

int ButtonExtension::AddListener(engine::ui::Button& button, std::function<void()> action) {
    // An empty action is still registered and gets an id; the test inside keeps a click from
    // calling an empty std::function, which would throw.
    return button.onClick.AddListener([action = std::move(action)] {
        if (action) action();
    });
}

void ButtonExtension::SetAlpha(engine::ui::Button& button, float value) {
    // Before the button wakes its target graphic is not yet looked up.
    engine::ui::Graphic* graphic = button.targetGraphic.Get();
    if (!graphic) graphic = button.gameObject().GetComponent<engine::ui::Image>();
    // The cast gives null both for a missing graphic and for one that is not an Image, so both
    // cases reach the error below.
    auto* image = dynamic_cast<engine::ui::Image*>(graphic);
    if (!image) {
        engine::Log::Error("ButtonExtension::SetAlpha: button \"", button.gameObject().name(), "\" has no image");
        return;
    }
    ImageExtension::SetAlpha(*image, value);
}

void ImageExtension::SetAlpha(engine::ui::Image& image, float value) {
    engine::Color c = image.color();
    c.a = value;
    image.SetColor(c);
}

void RectTransformExtension::SetWidth(RectTransform& rt, float width) { rt.SetSizeDelta(0, width); }
void RectTransformExtension::SetHeight(RectTransform& rt, float height) { rt.SetSizeDelta(1, height); }
// Reads the same size delta that SetWidth writes, not the size of the laid-out frame.
float RectTransformExtension::GetWidth(const RectTransform& rt) { return rt.sizeDelta().x; }
float RectTransformExtension::GetHeight(const RectTransform& rt) { return rt.sizeDelta().y; }

RectTransform& RectTransformExtension::Left(RectTransform& rt, float x) {
    rt.SetOffsetMin({x, rt.offsetMin().y});
    return rt;
}
RectTransform& RectTransformExtension::Bottom(RectTransform& rt, float y) {
    rt.SetOffsetMin({rt.offsetMin().x, y});
    return rt;
}
RectTransform& RectTransformExtension::Right(RectTransform& rt, float x) {
    // An inset of 20 is stored as an offset of -20; the y offset is kept.
    rt.SetOffsetMax({-x, rt.offsetMax().y});
    return rt;
}
RectTransform& RectTransformExtension::Top(RectTransform& rt, float y) {
    rt.SetOffsetMax({rt.offsetMax().x, -y});
    return rt;
}

namespace {
// The pivot's offset from the parent rect's pivot, in the parent's units.
engine::Vector2 LocalPosition(const RectTransform& rt) {
    const engine::ui::RectFrame own = rt.frame();
    const engine::ui::RectFrame parent = rt.ParentFrame();
    // With origins 300 and 100 and a parent scale of 2, the offset is (300 - 100) / 2 = 100.
    return (own.origin - parent.origin) / parent.scale;
}
} // namespace

engine::Vector2 ScrollRectExtension::GetSnapToPositionToBringChildIntoView(engine::ui::ScrollRect& instance,
                                                                          RectTransform& child) {
    // Must come before the frames are read, or a child added or resized since the last layout
    // would give an old position.
    instance.runtime().Service<engine::ui::UISystem>().RebuildLayouts();
    RectTransform* viewport = instance.viewport.Get();
    // Without a viewport of its own, the scroll rect's own transform stands in.
    if (!viewport) viewport = instance.rectTransform();
    const engine::Vector2 viewportPosition = viewport ? LocalPosition(*viewport) : engine::Vector2(0.f);
    // A viewport at y 50 and a child at y -400 give -(50 - 400) = 350.
    return -(viewportPosition + LocalPosition(child));
}

bool UIUtilities::IsPointerOverUIElement(engine::Runtime& runtime) {
    return runtime.Service<engine::ui::EventSystem>().IsPointerOverUI(-1);
}

std::vector<engine::GameObject*> UIUtilities::GetEventSystemRaycastResults(engine::Runtime& runtime) {
    std::vector<engine::GameObject*> hits;
    engine::ui::EventSystem& events = runtime.Service<engine::ui::EventSystem>();
    // RaycastUI yields one object or null, so the list holds at most one entry.
    if (auto* hit = events.RaycastUI(runtime.Service<engine::Input>().mousePosition())) hits.push_back(hit);
    return hits;
}

} // namespace Trellan
