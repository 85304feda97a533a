#pragma once
// One reward button of a pass step, and the tooltip a Default button shows.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/meta/pass/BattlePassData.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace engine::ui

namespace Game {

// 1 is reserved: no step is put in it.
enum class BattlePassButtonStateType : int { Default = 0, Ready = 2, Claimed = 3 };

// Shows its message for a while: grows in, waits, shrinks away. An empty message
// never shows; a tap during a show does nothing.
class BattlePassTooltip : public engine::Component {
public:
    static constexpr float GrowSeconds = 0.15f;

    // Set on the object.
    engine::ui::Text* _infoText = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;

    void SetData(const std::string& message);
    void Show(float delay);
    void Hide();
    bool isShowing() const { return _showing; }

private:
    std::string _message;
    engine::Vector3 _scale{1};
    engine::TweenHandle _tween;
    bool _showing = false;
};

class BattlePassButton : public engine::Component {
public:
    // Set on the object; the markers and the tooltip may be absent.
    engine::ui::Button* _button = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::ui::Text* _valueTMPText = nullptr;
    BattlePassTooltip* _tooltip = nullptr;
    engine::GameObject* _readyImage = nullptr;
    engine::GameObject* _claimedImage = nullptr;

    std::function<void(BattlePassButton&)> OnClick;

    void Awake() override;
    // The step's item and its kind's display data (null: no icon, the bare value).
    void SetData(int stepIndex, const BattlePassItem& item, const BattlePassItemResource* resource);
    void SetState(BattlePassButtonStateType state);
    BattlePassButtonStateType Type() const { return _stateType; }
    const BattlePassItem& Item() const { return _item; }
    const BattlePassItemResource* Resource() const { return _resource; }
    int StepIndex() const { return _stepIndex; }
    void Clicked();

private:
    BattlePassItem _item;
    const BattlePassItemResource* _resource = nullptr;
    int _stepIndex = -1;
    BattlePassButtonStateType _stateType = BattlePassButtonStateType::Default;
    bool _hooked = false;
};

} // namespace Game
