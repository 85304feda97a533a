#pragma once
// Shorthands for building screen UI in code.
#include <string>
#include <string_view>

#include "engine/ui/Canvas.h"

namespace engine::ui {

// A scene object with a RectTransform under parent (null: a scene root).
RectTransform* CreateUIObject(std::string name, Transform* parent);
inline RectTransform* CreateUIObject(std::string name, RectTransform* parent) {
    return CreateUIObject(std::move(name), parent ? &parent->transform() : nullptr);
}

// A root canvas; with a non-zero reference resolution it also gets a scaler.
Canvas* CreateCanvas(std::string name, int sortingOrder = 0, Vector2 referenceResolution = Vector2(0),
                     float matchWidthOrHeight = 0);

// A UI object carrying one component T, placed by anchors and an anchored rect.
template <class T>
T* CreateUI(std::string name, RectTransform* parent, Vector2 anchoredPosition = Vector2(0),
            Vector2 size = Vector2(100, 100)) {
    RectTransform* rt = CreateUIObject(std::move(name), parent);
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(size);
    return rt->gameObject().AddComponent<T>();
}

class Text;
// A text label that lets presses through to what lies under it.
Text* CreateLabel(std::string name, RectTransform* parent, Vector2 anchoredPosition, Vector2 size, std::string_view text,
                  float fontSize, Color color = Color::White());

} // namespace engine::ui
