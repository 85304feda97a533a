/*
 * Shows a pass reward's value and state, and answers a tap by that state: Default opens the
 * tooltip, Ready calls OnClick, Claimed does nothing. SetData fills the button and its tooltip,
 * while SetState picks the marker and the branch Clicked takes. The tooltip's showing flag stays
 * set from Show until Hide's shrink has finished.
 */
#include "game/meta/pass/BattlePassButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Game {

using engine::Tweens;

void BattlePassTooltip::SetData(const std::string& message) {
    if (_infoText) _infoText->SetText(message);
    _message = message;
    // The resting scale is read before being zeroed because Show grows back to it, so the object
    // must have its full size when this runs.
    _scale = transform().localScale();
    transform().SetLocalScale(engine::Vector3(0));
    if (_canvasGroup) _canvasGroup->alpha = 0;
}

void BattlePassTooltip::Show(float delay) {
    if (_message.empty() || _showing) return;
    _showing = true;
    transform().SetLocalScale(engine::Vector3(0));
    if (_canvasGroup) _canvasGroup->alpha = 1;
    _tween.Kill();
    _tween = Tweens::NewSequence()
                 .Append(Tweens::Scale(transform(), _scale, GrowSeconds).SetEase(engine::Ease::InOutQuad))
                 .AppendInterval(delay)
                 .AppendCallback([this] { Hide(); })
                 .SetLink(this);
}

void BattlePassTooltip::Hide() {
    // The flag falls only once the shrink ends: with a delay of 1, new shows are refused for 0.15
    // + 1 + 0.15 = 1.3 seconds.
    _tween = Tweens::Scale(transform(), engine::Vector3(0), GrowSeconds)
                 .SetEase(engine::Ease::InOutQuad)
                 .SetLink(this)
                 .OnComplete([this] {
                     if (_canvasGroup) _canvasGroup->alpha = 0;
                     _showing = false;
                 });
}

void BattlePassButton::Awake() {
    if (_hooked || !_button) return;
    _hooked = true;
    _button->onClick.AddListener([this] { Clicked(); });
}

void BattlePassButton::SetData(int stepIndex, const BattlePassItem& item, const BattlePassItemResource* resource) {
    _stepIndex = stepIndex;
    _item = item;
    // Only the pointer is kept, so the resource must outlive its use through this button.
    _resource = resource;
    if (_valueTMPText) _valueTMPText->SetText(FormatItemValue(resource ? resource->Format : "{0}", item.Value));
    if (_tooltip) _tooltip->SetData(item.TooltipMessage);
}

void BattlePassButton::SetState(BattlePassButtonStateType state) {
    // The state begins as Default, so a first call with Default leaves the markers as they were
    // set up.
    if (state == _stateType) return;
    _stateType = state;
    if (_readyImage) _readyImage->SetActive(state == BattlePassButtonStateType::Ready);
    if (_claimedImage) _claimedImage->SetActive(state == BattlePassButtonStateType::Claimed);
}

void BattlePassButton::Clicked() {
    switch (_stateType) {
    case BattlePassButtonStateType::Default:
        if (_tooltip) _tooltip->Show(1.f);
        break;
    case BattlePassButtonStateType::Ready:
        if (OnClick) OnClick(*this);
        break;
    case BattlePassButtonStateType::Claimed: break;
    }
}

} // namespace Game
