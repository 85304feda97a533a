#pragma once
// A tab bar: one content page shown at a time, the selected tab's button lifted.
// SafeAreaAdjuster fits a screen element into the device's safe area once.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Button;
class RectTransform;
} // namespace engine::ui

namespace Trellan {

class TabButtonUI : public engine::Component {
public:
    // Set on the object; either sprite may stay unset.
    engine::ui::Button* uiButton = nullptr;
    engine::SpriteHandle ButtonActiveSprite;
    engine::SpriteHandle ButtonDisableSprite;

    void Awake() override;
    void SetSettings(float movementAmount, float movementDuration) {
        _movementAmount = movementAmount;
        _movementDuration = movementDuration;
    }
    virtual void ChangeSelectionState(bool state);

protected:
    engine::ui::RectTransform* _rectTransform = nullptr;
    float _movementAmount = 0;
    float _movementDuration = 0;
    engine::TweenHandle _move;
};

class TabsUI : public engine::Component {
public:
    // Set on the object.
    int _defaultTab = 0;
    engine::Transform* _parentContent = nullptr;
    float _tabMovementAmount = 42.f;
    float _tabMovementDuration = 0.2f;
    std::vector<TabButtonUI*> _tabButtons;

    void Start() override { GetTabButtons(); }

    int CurrentTab() const { return _currentTab; }
    // Hearers see the old CurrentTab while it is raised.
    int AddOnTabChange(std::function<void(int)> handler);
    void RemoveOnTabChange(int id);

    void OnTabButtonClicked(int index);
    void SelectTab(int index) { OnTabButtonClicked(index); }

private:
    void GetTabButtons();

    int _currentTab = 0;
    int _previous = 0;
    std::vector<engine::GameObject*> _tabContent;
    std::vector<std::pair<int, std::function<void(int)>>> _onTabChange;
    int _nextHandler = 1;
};

class TabsUIHorizontal : public TabsUI {};
class TabsUIVertical : public TabsUI {};

class SafeAreaAdjuster : public engine::Component {
public:
    bool _enabled = true;
    void Awake() override;
    // Anchors the rect to the safe area, as fractions of the screen.
    static void Adjust(engine::ui::RectTransform& rect);
};

} // namespace Trellan
