#pragma once
// Interactive controls. A control is interactable when its own flag is set and every
// canvas group above it (up to one that ignores its parents) is interactable; its
// target graphic is tinted by state: normal, pressed or disabled.
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    // Null: the graphic on the same object, found on waking.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void ApplyTint();

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // The check mark: shown while on.
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    void Start() override { ShowMark(); }
    bool isOn() const { return isOn_; }
    // Raises onValueChanged only when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& e) override;

private:
    void ShowMark();
    bool isOn_ = true;
};

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    // The fill stretches from the start to the value; the handle sits at the value.
    // Presses map onto the fill's parent rect (else the handle's, else the slider's).
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Keeps the value within the new range (raising onValueChanged if that moves it).
    void SetRange(float min, float max);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * n); }

    void Start() override { UpdateVisuals(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }

private:
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
};

} // namespace engine::ui
