/*
 * Builds screen UI objects bottom up: CreateUIObject makes the object and its RectTransform, and
 * the canvas and label helpers add their components to it. Components come back as raw pointers
 * for the caller to adjust further.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

RectTransform* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = engine::CreateObject(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

Canvas* CreateCanvas(std::string name, int sortingOrder, Vector2 referenceResolution, float match) {
    // The cast picks the Transform* overload; a bare nullptr would fit the RectTransform* one
    // equally well and not compile.
    RectTransform* rt = CreateUIObject(std::move(name), static_cast<Transform*>(nullptr));
    GameObject& go = rt->gameObject();
    // Both sides must be positive, so (1080, 0) gives no scaler and match is then ignored.
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        auto* s = go.AddComponent<CanvasScaler>();
        s->referenceResolution = referenceResolution;
        s->matchWidthOrHeight = match;
    }
    auto* c = go.AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

Text* CreateLabel(std::string name, RectTransform* parent, Vector2 anchoredPosition, Vector2 size, std::string_view text,
                  float fontSize, Color color) {
    auto* t = CreateUI<Text>(std::move(name), parent, anchoredPosition, size);
    t->SetText(text);
    t->fontSize = fontSize;
    t->SetColor(color);
    t->raycastTarget = false;
    return t;
}

} // namespace engine::ui
