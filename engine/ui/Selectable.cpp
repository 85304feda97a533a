/*
 * Turns pointer events into pressed state, clicks and values, and shows the result through tints
 * and anchors. Selectable works out its tint afresh on each Update, so a change to interactable,
 * the colors or a canvas group needs no notification. Toggle and Slider store a new value and
 * refresh their visuals before raising onValueChanged, so listeners find the control already up to
 * date.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine::ui {

// ---- Selectable ----

void Selectable::Awake() {
    UIBehaviour::Awake();
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Drops a press still held, so the control does not come back looking pressed.
    pressed_ = false;
    ApplyTint();
}

void Selectable::Update() { ApplyTint(); }

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, even while the button is still held.
    Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too: at 2, a disabled alpha of 0.5 becomes opaque.
    g->SetTint({std::min(c.r * m, 1.f), std::min(c.g * m, 1.f), std::min(c.b * m, 1.f), std::min(c.a * m, 1.f)});
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

// Interactability is not tested, so a control disabled in mid-press still lets go.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    pressed_ = false;
    ApplyTint();
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    ShowMark();
    onValueChanged.Invoke(isOn_);
}

// Refreshes the mark even when the value is unchanged.
void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowMark();
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.Get()) {
        Color t = g->tint();
        t.a = isOn_ ? 1.f : 0.f;
        g->SetTint(t);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ---- Slider ----

float Slider::Clamp(float v) const {
    // The range may run backwards (min above max), while std::clamp needs its bounds in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    Set(value_, true);
    // Set returns early if the value survives, yet its place may have moved: 5 is halfway in 0..10
    // but a quarter of 0..20.
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = Clamp(v);
    // Tested after clamping, so asking for 15 while at 10 in 0..10 raises nothing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    bool reverse = Reversed();
    float n = normalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        // At n = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
        f->SetAnchorMin(axis, reverse ? 1 - n : 0);
        f->SetAnchorMax(axis, reverse ? 1 : n);
    }
    if (RectTransform* h = handleRect.Get()) {
        h->SetAnchorMin(axis, reverse ? 1 - n : n);
        h->SetAnchorMax(axis, reverse ? 1 - n : n);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The parent is measured because the fill's own anchors change with the value.
    if (RectTransform* f = fillRect.Get()) area = f->parentRect();
    if (!area)
        if (RectTransform* h = handleRect.Get()) area = h->parentRect();
    if (!area) area = rectTransform();
    if (!area) return;
    int axis = Axis();
    bool reverse = Reversed();
    Rect r = area->worldRect();
    float size = r.size()[axis];
    if (size <= 0) return;
    // In an area 100..300 a pointer at 150 gives 0.25, or 0.75 once reversed.
    float t = std::clamp((e.position[axis] - r.min()[axis]) / size, 0.f, 1.f);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on each event, so a slider disabled in mid-drag stops following the pointer.
    if (e.button == 0 && IsInteractable()) UpdateDrag(e);
}

} // namespace engine::ui
