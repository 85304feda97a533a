#pragma once
// The developer canvas: a level drop-down with a load button, a money field and
// button, a time-scale slider with a reset button, a reset-all button and a close
// button, on a canvas of its own over the main one. F2 opens it, as does the debug
// panel's "Developer Panel" button; closing brings the main canvas back.
//
// The drop-down lists the level files by the level each entry loads ("Level 1" ..
// "Level n" for the n files of the level list), so no entry asks for a level that is
// not there. The canvas lives with the game scene: its buttons hold scene services.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class Slider;
class Text;
} // namespace engine::ui

namespace Trellan {

class CurrencyManager;
class LevelManager;
class SaveManager;
class UIManager;
class DevelopmentPanel;
class DevelopmentButtonLevel;

// A drop-down: a caption showing the chosen entry; a press opens the list of
// entries (a grid), a press on an entry chooses it and closes the list.
class Dropdown : public engine::Component {
public:
    void SetOptions(std::vector<std::string> options);
    const std::vector<std::string>& options() const { return _options; }
    int value() const { return _value; }
    void SetValue(int index);
    void Show(bool open);
    bool expanded() const;
    engine::ui::Button* OptionButton(int index) const;

    engine::ui::UiEvent<int> onValueChanged;
    engine::ui::Text* _caption = nullptr;
    engine::ui::Button* _captionButton = nullptr;
    engine::GameObject* _list = nullptr;

private:
    void Wire();
    std::vector<std::string> _options;
    std::vector<engine::ui::Button*> _optionButtons;
    int _value = 0;
    bool _wired = false;
};

// A one-line number field: a press focuses it, typed digits (and '-' '.') join its
// text, Backspace removes the last one, Enter or a press elsewhere ends the input.
class NumberField : public engine::Component {
public:
    static constexpr size_t kMaxLength = 12;
    void Awake() override;
    void Update() override;
    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    bool focused() const { return _focused; }

    engine::ui::UiEvent<std::string> onValueChanged;
    engine::ui::Text* _label = nullptr;

private:
    std::string _text;
    bool _focused = false;
};

class DevelopmentButton : public engine::Component {
public:
    void Start() override { Init(); }
    virtual void Init();
    virtual void OnClicked() {}

    engine::ui::Button* _button = nullptr;
    float _money = 0;
};

class DevelopmentButtonLevel : public DevelopmentButton {
public:
    void Construct(LevelManager& levelManager, UIManager& uiManager, DevelopmentPanel& developmentPanel);
    void InitData();
    // Entry `id` of the drop-down loads level `id` + 1.
    void DropdownOnValueChanged(int id) { _levelIndex = id + 1; }
    void OnClicked() override;
    int levelIndex() const { return _levelIndex; }

private:
    int _levelIndex = 1;
    LevelManager* _levelManager = nullptr;
    UIManager* _uiManager = nullptr;
    DevelopmentPanel* _developmentPanel = nullptr;
};

class DevelopmentButtonMoneySave : public DevelopmentButton {
public:
    void Construct(CurrencyManager& currencyManager, DevelopmentPanel& developmentPanel);
    void Init() override;
    void InputFieldOnValueChanged(const std::string& id);
    float money() const { return _money; }

private:
    CurrencyManager* _currencyManager = nullptr;
    DevelopmentPanel* _developmentPanel = nullptr;
};

class DevelopmentButtonResetAll : public DevelopmentButton {
public:
    static constexpr float kQuitDelay = 3.f;
    void Construct(SaveManager& saveManager) { _saveManager = &saveManager; }
    void OnClicked() override;

private:
    SaveManager* _saveManager = nullptr;
};

class DevelopmentButtonTimeScaleReset : public DevelopmentButton {
public:
    void Construct(DevelopmentPanel& developmentPanel) { _developmentPanel = &developmentPanel; }
    void OnClicked() override;

private:
    DevelopmentPanel* _developmentPanel = nullptr;
};

class DropdownLevelAdd : public engine::Component {
public:
    void Construct(LevelManager& levelManager, DevelopmentPanel& developmentPanel);
    void Start() override { Init(); }
    void Init();
    void AddLevelsToDropdownMenu();
    Dropdown* GetDropdown() const { return _dropdown; }

private:
    Dropdown* _dropdown = nullptr;
    LevelManager* _levelManager = nullptr;
    DevelopmentPanel* _developmentPanel = nullptr;
};

class DevelopmentPanel : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr engine::Color kToastBackground{0.5f, 0.5f, 0.5f, 1};

    void Awake() override { Init(); }
    void Init();
    void OpenPanel();
    void ClosePanel();
    void CloseButtonClicked() { ClosePanel(); }
    void TimeScaleChanged(float value);
    float GetDefaultTimeScale();
    void ResetTimeScaleSlider();
    bool isOpen() const;
    void ShowToast(std::string_view text) const;

    DropdownLevelAdd* GetDropDownLevelAdd() const { return _dropdownLevelAdd; }
    DevelopmentButtonLevel* GetDropDownLevelButton() const { return developmentButtonLevel; }
    NumberField* GetInputFieldMoney() const { return _inputFieldMoney; }
    engine::ui::Canvas* GetDevelopmentPanelCanvas() const { return _canvas; }
    engine::ui::Slider* timeScaleSlider() const { return _timeScaleSlider; }

    DropdownLevelAdd* _dropdownLevelAdd = nullptr;
    DevelopmentButtonLevel* developmentButtonLevel = nullptr;
    NumberField* _inputFieldMoney = nullptr;
    engine::ui::Slider* _timeScaleSlider = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Canvas* _canvas = nullptr;
    engine::GameObject* _canvasMain = nullptr;
    float _defaultTimeScale = 1;

private:
    engine::TweenHandle _fade;
};

// Holds the developer canvas and opens or closes it with F2.
class DevelopmentContainer : public engine::Component {
public:
    void Update() override;
    DevelopmentPanel* DevelopmentCanvas = nullptr;
};

// Builds the developer canvas (closed) into the scene being built.
DevelopmentPanel* BuildDevelopmentCanvas(engine::Scene& scene);

} // namespace Trellan
