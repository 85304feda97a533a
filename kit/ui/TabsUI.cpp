/*
 * Switches tabs: a click or SelectTab tells the handlers, swaps the content pages, then updates
 * the two buttons concerned. Start prepares this by tying each button to its index, pairing it
 * with the child of _parentContent at the same position and selecting the default tab. The safe
 * area code is separate and works once, on Awake.
 */
#include "kit/ui/TabsUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Trellan {

void TabButtonUI::Awake() {
    _rectTransform = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!uiButton) uiButton = gameObject().GetComponent<engine::ui::Button>();
}

void TabButtonUI::ChangeSelectionState(bool state) {
    if (uiButton) uiButton->interactable = !state;
    // Jumps an unfinished move to its end first, so the next one starts from a resting position.
    _move.Complete();
    _move.Kill();
    auto* image = gameObject().GetComponent<engine::ui::Image>();
    const engine::SpriteHandle sprite = state ? ButtonActiveSprite : ButtonDisableSprite;
    // An id of 0 marks an unset sprite; the image then keeps its picture.
    if (image && sprite.id != 0) image->sprite = sprite;
    const float target = state ? _movementAmount : 0.f;
    if (_rectTransform)
        _move = engine::Tweens::AnchorPosY(*_rectTransform, target, _movementDuration).SetEase(engine::Ease::OutBack);
}

void TabsUI::GetTabButtons() {
    _tabContent.clear();
    for (size_t i = 0; i < _tabButtons.size(); ++i) {
        TabButtonUI* tab = _tabButtons[i];
        if (tab->uiButton) {
            // Drops other listeners on the button as well, so code that needs its own must add it
            // after Start.
            tab->uiButton->onClick.RemoveAllListeners();
            const int index = int(i);
            tab->uiButton->onClick.AddListener([this, index] { OnTabButtonClicked(index); });
        }
        tab->SetSettings(_tabMovementAmount, _tabMovementDuration);
        engine::GameObject* page = nullptr;
        if (_parentContent && int(i) < _parentContent->childCount()) page = &_parentContent->GetChild(int(i))->gameObject();
        else engine::Log::Error("TabsUI '", gameObject().name(), "': tab ", i, " has no content page");
        if (page) page->SetActive(false);
        // Pushed even when null, so that _tabContent and _tabButtons share indices.
        _tabContent.push_back(page);
    }
    if (_tabButtons.empty()) return;
    if (_defaultTab < 0 || _defaultTab >= int(_tabButtons.size())) {
        engine::Log::Error("TabsUI '", gameObject().name(), "': default tab ", _defaultTab, " does not exist; using 0");
        _defaultTab = 0;
    }
    _currentTab = _previous = _defaultTab;
    // Handlers are not called for this first selection. SetSettings has to come earlier, or the
    // lift would use 0 distance and 0 time.
    _tabButtons[size_t(_defaultTab)]->ChangeSelectionState(true);
    if (auto* page = _tabContent[size_t(_defaultTab)]) page->SetActive(true);
}

void TabsUI::OnTabButtonClicked(int index) {
    if (index == _currentTab) return;
    if (index < 0 || index >= int(_tabButtons.size())) {
        engine::Log::Error("TabsUI '", gameObject().name(), "': there is no tab ", index);
        return;
    }
    // A copy, so a handler may add or remove handlers while the list is walked; one removed now is
    // still called this time.
    auto handlers = _onTabChange;
    for (auto& [id, h] : handlers) h(index);
    _previous = _currentTab;
    _currentTab = index;
    if (size_t(_previous) < _tabContent.size() && _tabContent[size_t(_previous)])
        _tabContent[size_t(_previous)]->SetActive(false);
    if (size_t(index) < _tabContent.size() && _tabContent[size_t(index)]) _tabContent[size_t(index)]->SetActive(true);
    _tabButtons[size_t(_previous)]->ChangeSelectionState(false);
    _tabButtons[size_t(index)]->ChangeSelectionState(true);
}

int TabsUI::AddOnTabChange(std::function<void(int)> handler) {
    _onTabChange.emplace_back(_nextHandler, std::move(handler));
    return _nextHandler++;
}

void TabsUI::RemoveOnTabChange(int id) {
    std::erase_if(_onTabChange, [id](const auto& h) { return h.first == id; });
}

void SafeAreaAdjuster::Awake() {
    if (!_enabled) return;
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) Adjust(*rect);
}

void SafeAreaAdjuster::Adjust(engine::ui::RectTransform& rect) {
    const engine::Rect area = engine::Screen::safeArea();
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    if (w <= 0 || h <= 0) return;
    // On a 1000 by 2000 screen, a safe area from y 100 with height 1800 gives vertical anchors
    // 0.05 and 0.95.
    rect.SetAnchorMin({area.x / w, area.y / h});
    rect.SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

} // namespace Trellan
