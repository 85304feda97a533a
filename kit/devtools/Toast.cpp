/*
 * Shows a line of text over a coloured box and hides both when the time runs out. BuildToast
 * creates the canvas, box and label and hands the last two to the Toast component; Show fills them
 * and restarts the countdown that Update runs down. The component sits on the canvas object, and
 * only the box is switched on and off.
 */
#include "kit/devtools/Toast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFactory.h"

namespace Trellan {

using namespace engine;

void Toast::Show(std::string_view text, Color background) {
    _shown.assign(text);
    _background = background;
    _left = kSeconds;
    if (_text) _text->SetText(_shown);
    if (_back) {
        _back->SetColor(background);
        _back->gameObject().SetActive(true);
    }
}

void Toast::Update() {
    if (_left <= 0) return;
    _left -= runtime().time().unscaledDeltaTime;
    if (_left > 0) return;
    _left = 0;
    if (_back) _back->gameObject().SetActive(false);
}

Toast* BuildToast(Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("ToastCanvas", Toast::kSortingOrder, {1080, 1920}, 0);
    ui::RectTransform* root = canvas->gameObject().GetComponent<ui::RectTransform>();
    auto* back = ui::CreateUI<ui::Image>("ToastBack", root, {0, 260}, {960, 110});
    ui::RectTransform* br = back->gameObject().GetComponent<ui::RectTransform>();
    // With both anchors at (0.5, 0) the box hangs from the middle of the bottom edge, whatever the
    // canvas height.
    br->SetAnchorMin({0.5f, 0.f});
    br->SetAnchorMax({0.5f, 0.f});
    back->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    auto* text = ui::CreateUI<ui::Text>("ToastText", br, {0, 0}, {920, 110});
    text->fontSize = 40;
    text->raycastTarget = false;
    auto* toast = canvas->gameObject().AddComponent<Toast>();
    toast->_back = back;
    toast->_text = text;
    back->gameObject().SetActive(false);
    return toast;
}

} // namespace Trellan
