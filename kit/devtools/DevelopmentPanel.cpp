/*
 * Builds the developer canvas out of plain UI objects and runs its controls.
 * BuildDevelopmentCanvas creates the controls and leaves the canvas inactive; the first opening
 * runs the panel's Init, which looks up the level drop-down, level button and money field that the
 * others later reach through the panel. DropdownLevelAdd then fills the drop-down and calls the
 * level button's InitData, so that button follows the chosen entry. Slider and reset button both
 * act on the runtime's time scale, which is why the closing fade runs on unscaled time. Opening
 * hides the main canvas, and closing shows it again once the fade is over.
 */
#include "kit/devtools/DevelopmentPanel.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "kit/devtools/Toast.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/UIManager.h"

namespace Trellan {

using namespace engine;
using namespace engine::ui;

namespace {

RectTransform* RectOf(Component* c) { return c->gameObject().GetComponent<RectTransform>(); }

// Centred on its parent and deaf to presses, so a press on the words reaches the button or field
// underneath.
Text* Caption(RectTransform* parent, const char* text, Vector2 size, float fontSize = 44) {
    auto* t = CreateUI<Text>("Caption", parent, {0, 0}, size);
    t->SetText(text);
    t->fontSize = fontSize;
    t->raycastTarget = false;
    return t;
}

// Sliced drawing keeps the rounded corners in shape at whatever size the box has.
ui::Image* Box(const std::string& name, RectTransform* parent, Vector2 at, Vector2 size, Color color) {
    auto* img = CreateUI<ui::Image>(name, parent, at, size);
    img->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    img->type = ui::Image::Type::Sliced;
    img->SetColor(color);
    return img;
}

// The Button sits on the same object as its image. Callers rely on this: they add a
// DevelopmentButton to that object, and its Init looks for the Button there.
Button* TextButton(const std::string& name, RectTransform* parent, Vector2 at, Vector2 size, const char* text,
                   Color color) {
    ui::Image* img = Box(name, parent, at, size, color);
    auto* b = img->gameObject().AddComponent<Button>();
    Caption(RectOf(img), text, size);
    return b;
}

// Text that is a whole or decimal number: digits, a leading '-', one '.' between digits.
bool ParseNumber(const std::string& text, float& out) {
    // `start` marks where the first digit must stand: 1 after a minus sign, otherwise 0.
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const size_t start = i;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') continue;
        // A point needs a digit on both sides and may come once: "-1.5" passes, while ".5", "-.5",
        // "5." and "1.2.3" are refused.
        if (text[i] != '.' || point || i == start || i + 1 == text.size()) return false;
        point = true;
    }
    // Catches the empty text and a lone "-", for which the loop has nothing to check.
    if (start == text.size()) return false;
    std::istringstream in(text);
    // The classic locale reads '.' as the decimal point even if the program's global locale uses a
    // comma.
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    // A number too large for a float fails here. `out` is written only on success, so callers keep
    // their old value otherwise.
    if (in.fail() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

constexpr Color kWindow{0.13f, 0.16f, 0.27f, 1}, kRow{0.23f, 0.27f, 0.4f, 1}, kOrange{0.94f, 0.54f, 0.11f, 1},
    kRed{0.88f, 0.2f, 0.17f, 1};

} // namespace

// ---- Dropdown ---------------------------------------------------------------------

void Dropdown::Wire() {
    // Runs on each SetOptions but must attach once: a second listener would toggle the list twice
    // per press and leave it as it was. It waits for the caption button, which is assigned after
    // the component is added.
    if (_wired || !_captionButton) return;
    _wired = true;
    _captionButton->onClick.AddListener([this] { Show(!expanded()); });
}

// Replaces all entries and rebuilds their buttons; without a list object only the texts and the
// value are kept.
void Dropdown::SetOptions(std::vector<std::string> options) {
    Wire();
    _options = std::move(options);
    for (Button* b : _optionButtons) engine::Destroy(&b->gameObject());
    _optionButtons.clear();
    if (_list) {
        // A grid of five columns under the caption.
        RectTransform* list = RectOf(_list->GetComponent<ui::Image>());
        const float w = 150, h = 64, gap = 8;
        // Rounds the rows up: 12 entries give (12 + 4) / 5 = 3 rows, and so a list 5 * 158 + 8 =
        // 798 wide and 3 * 72 + 8 = 224 high.
        const int columns = 5, rows = (int(_options.size()) + columns - 1) / columns;
        list->SetSizeDelta({columns * (w + gap) + gap, float(rows) * (h + gap) + gap});
        // Moves the centre down by half the height, so the top edge stays put and longer lists
        // grow downwards.
        list->SetAnchoredPosition({0, -list->sizeDelta().y / 2 - 45});
        for (size_t i = 0; i < _options.size(); ++i) {
            // Positions are measured from the list's centre. With 12 entries, entry 7 is in column
            // 2 of row 1: x = -399 + 8 + 75 + 2 * 158 = 0 and y = 112 - 8 - 32 - 72 = 0.
            const float x = -list->sizeDelta().x / 2 + gap + w / 2 + float(i % columns) * (w + gap);
            const float y = list->sizeDelta().y / 2 - gap - h / 2 - float(i / columns) * (h + gap);
            Button* b = TextButton("Option" + std::to_string(i), list, {x, y}, {w, h}, _options[i].c_str(), kRow);
            // The list is normally closed at this point, so the search has to include inactive
            // objects.
            b->gameObject().GetComponentInChildren<Text>(true)->fontSize = 30;
            const int index = int(i);
            b->onClick.AddListener([this, index] {
                SetValue(index);
                Show(false);
            });
            _optionButtons.push_back(b);
        }
    }
    // Keeps the choice within a shorter list: value 9 with 4 entries becomes 3 and is reported as
    // a change. An unchanged value still refreshes the caption. With no entries SetValue refuses
    // 0, so caption and value stay.
    SetValue(std::clamp(_value, 0, std::max(0, int(_options.size()) - 1)));
}

// An index out of range is ignored. Listeners hear only real changes, so one that attaches later
// has to read value() for the current choice.
void Dropdown::SetValue(int index) {
    if (index < 0 || index >= int(_options.size())) return;
    const bool changed = index != _value;
    _value = index;
    if (_caption) _caption->SetText(_options[size_t(index)]);
    if (changed) onValueChanged.Invoke(index);
}

void Dropdown::Show(bool open) {
    if (_list) _list->SetActive(open);
}

bool Dropdown::expanded() const { return _list && _list->activeSelf(); }

// Gives null for an index without a button, including when the drop-down has no list object.
engine::ui::Button* Dropdown::OptionButton(int index) const {
    return index >= 0 && index < int(_optionButtons.size()) ? _optionButtons[size_t(index)] : nullptr;
}

// ---- NumberField ------------------------------------------------------------------

void NumberField::Awake() {
    // Focus comes only from a Button on the same object; without one the field takes no typing.
    if (auto* b = gameObject().GetComponent<Button>()) b->onClick.AddListener([this] { _focused = true; });
}

// Cuts the text to kMaxLength and notifies on every call, even if nothing changed. An empty text
// shows as "0", but listeners receive the empty string.
void NumberField::SetText(std::string_view text) {
    _text.assign(text.substr(0, kMaxLength));
    if (_label) _label->SetText(_text.empty() ? "0" : _text);
    onValueChanged.Invoke(_text);
}

void NumberField::Update() {
    if (!_focused) return;
    const Input& input = runtime().Service<Input>();
    // A press that is not on the field ends the input.
    if (input.GetMouseButtonDown(0) && !input.IsTakenByUI(0)) _focused = false;
    // Ends the input from the next frame on; keys pressed in this same frame are still applied
    // below.
    if (input.GetKeyDown(KeyCode::Enter) || input.GetKeyDown(KeyCode::Escape)) _focused = false;
    // Edits are gathered in a copy, so several keys in one frame lead to a single SetText and one
    // notification.
    std::string text = _text;
    // Relies on the key codes Num0 to Num9 being consecutive, both for the loop and for turning a
    // code into its digit.
    for (int k = int(KeyCode::Num0); k <= int(KeyCode::Num9); ++k)
        if (input.GetKeyDown(KeyCode(k))) text += char('0' + (k - int(KeyCode::Num0)));
    if (input.GetKeyDown(KeyCode::Minus) && text.empty()) text += '-';
    // Half-typed numbers are allowed here and refused by ParseNumber. Typing 5, '.', 2 sends "5",
    // "5." and "5.2", and the money amount goes 5, 5, 5.2.
    if (input.GetKeyDown(KeyCode::Period) && text.find('.') == std::string::npos) text += '.';
    if (input.GetKeyDown(KeyCode::Backspace) && !text.empty()) text.pop_back();
    if (text != _text) SetText(text);
}

// ---- buttons ----------------------------------------------------------------------

void DevelopmentButton::Init() {
    // The listener calls the virtual OnClicked, so a derived button only overrides that. An
    // override of Init has to call this one or its clicks go unheard.
    _button = gameObject().GetComponent<Button>();
    if (_button) _button->onClick.AddListener([this] { OnClicked(); });
}

void DevelopmentButtonLevel::Construct(LevelManager& levelManager, UIManager& uiManager,
                                       DevelopmentPanel& developmentPanel) {
    _levelManager = &levelManager;
    _uiManager = &uiManager;
    _developmentPanel = &developmentPanel;
}

// Called by DropdownLevelAdd once the entries exist, not from this button's Start, so the order of
// the two Starts does not matter. Each call adds a listener, so it should run once.
void DevelopmentButtonLevel::InitData() {
    Dropdown* dropdown = _developmentPanel && _developmentPanel->GetDropDownLevelAdd()
                             ? _developmentPanel->GetDropDownLevelAdd()->GetDropdown()
                             : nullptr;
    if (!dropdown) return;
    dropdown->onValueChanged.AddListener([this](int id) { DropdownOnValueChanged(id); });
    // Needed because a choice that stays at 0 raises no change: value 0 sets level 1 here.
    DropdownOnValueChanged(dropdown->value()); // the entry shown is the level loaded
}

void DevelopmentButtonLevel::OnClicked() {
    if (!_levelManager || !_developmentPanel) return;
    _developmentPanel->ShowToast("Level loaded");
    _levelManager->LoadLevel(_levelIndex);
    if (_uiManager) {
        // Closing comes before opening; the other way round the start panel would be closed along
        // with the rest.
        _uiManager->CloseAll();
        _uiManager->Open(UIType::StartPanel, 0, 0);
    }
    _developmentPanel->ClosePanel();
}

void DevelopmentButtonMoneySave::Construct(CurrencyManager& currencyManager, DevelopmentPanel& developmentPanel) {
    _currencyManager = &currencyManager;
    _developmentPanel = &developmentPanel;
}

void DevelopmentButtonMoneySave::Init() {
    DevelopmentButton::Init();
    // The field is found by the panel's Init, which has to have run by now for the amount to
    // follow the typed text.
    if (_developmentPanel && _developmentPanel->GetInputFieldMoney())
        _developmentPanel->GetInputFieldMoney()->onValueChanged.AddListener(
            [this](const std::string& text) { InputFieldOnValueChanged(text); });
}

void DevelopmentButtonMoneySave::InputFieldOnValueChanged(const std::string& id) {
    float v = 0;
    if (ParseNumber(id, v)) _money = v; // other text leaves the amount as it was
}

// As with the debug options' "Clear All": the game freezes and the store is cleared
// again right before the quit, so nothing a running service writes back meanwhile
// survives.
void DevelopmentButtonResetAll::OnClicked() {
    if (!_saveManager) return;
    _saveManager->DeleteAll();
    // With the time scale at 0, scaled time stands still, so the delay below has to count real
    // time or the quit would never come.
    runtime().time().SetTimeScale(0);
    if (Scene* scene = runtime().activeScene())
        if (Toast* toast = scene->FindObjectOfType<Toast>(true))
            toast->Show("The system will shut down after 3 seconds. Don't forget to kill the game",
                        DevelopmentPanel::kToastBackground);
    // The delayed call holds this pointer instead of the button, which may be gone by then. The
    // save manager itself must live until the quit.
    SaveManager* store = _saveManager;
    // The quit does not wait for this object: a scene change must not cancel it.
    Async::Delay(LifeRef(), kQuitDelay,
                 [store] {
                     store->DeleteAll();
                     Application::Quit();
                 },
                 TimeKind::Realtime);
}

void DevelopmentButtonTimeScaleReset::OnClicked() {
    if (!_developmentPanel) return;
    // Fetching the default also moves the slider back. Setting the scale here as well makes the
    // reset work when there is no slider.
    runtime().time().SetTimeScale(_developmentPanel->GetDefaultTimeScale());
    _developmentPanel->ShowToast("Time scale resetted.");
}

// ---- DropdownLevelAdd -------------------------------------------------------------

void DropdownLevelAdd::Construct(LevelManager& levelManager, DevelopmentPanel& developmentPanel) {
    _levelManager = &levelManager;
    _developmentPanel = &developmentPanel;
}

// The entries go in before InitData, which then reads the value that SetOptions settled on.
void DropdownLevelAdd::Init() {
    _dropdown = gameObject().GetComponent<Dropdown>();
    AddLevelsToDropdownMenu();
    if (_developmentPanel && _developmentPanel->GetDropDownLevelButton())
        _developmentPanel->GetDropDownLevelButton()->InitData();
}

// One entry per level file, each showing the level it loads.
void DropdownLevelAdd::AddLevelsToDropdownMenu() {
    if (!_dropdown || !_levelManager) return;
    std::vector<std::string> entries;
    const size_t count = _levelManager->GetLevelContainer().Levels.size();
    // Labels count from 1 and indexes from 0: with three levels, index 2 shows "Level 3" and the
    // level button turns it into level 3.
    for (size_t i = 1; i <= count; ++i) entries.push_back("Level " + std::to_string(i));
    _dropdown->SetOptions(std::move(entries));
}

// ---- DevelopmentPanel -------------------------------------------------------------

void DevelopmentPanel::Init() {
    // The default is the scale in force when the panel is first opened, not the one at build time.
    _defaultTimeScale = runtime().time().timeScale;
    _dropdownLevelAdd = gameObject().GetComponentInChildren<DropdownLevelAdd>(true);
    developmentButtonLevel = gameObject().GetComponentInChildren<DevelopmentButtonLevel>(true);
    _inputFieldMoney = gameObject().GetComponentInChildren<NumberField>(true);
    _canvas = gameObject().GetComponent<Canvas>();
    if (_closeButton) _closeButton->onClick.AddListener([this] { CloseButtonClicked(); });
    if (_timeScaleSlider) _timeScaleSlider->onValueChanged.AddListener([this](float v) { TimeScaleChanged(v); });
    // Without a main canvas in the scene this stays null, and opening and closing then touch only
    // the developer canvas.
    if (Scene* scene = runtime().activeScene())
        if (auto* main = scene->FindObjectOfType<UICanvasMain>(true)) _canvasMain = &main->gameObject();
}

// Stays true during the closing fade, since the object is deactivated only at its end. F2 pressed
// in that time starts the fade anew instead of reopening.
bool DevelopmentPanel::isOpen() const { return gameObject().activeSelf(); }

void DevelopmentPanel::OpenPanel() {
    // A closing fade still under way must stop first, or its completion would hide the panel just
    // opened.
    _fade.Kill();
    // On the first opening this runs Init, which finds the main canvas used below, so it has to
    // come before that use.
    gameObject().SetActive(true);
    // The last closing fade left alpha at 0.
    if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->alpha = 1;
    if (_canvasMain) _canvasMain->SetActive(false);
}

void DevelopmentPanel::ClosePanel() {
    auto* group = gameObject().GetComponent<CanvasGroup>();
    _fade.Kill();
    // Shared by both ways out: called at once when no fade is possible, otherwise when the fade
    // completes.
    auto done = [this] {
        if (_canvasMain) {
            _canvasMain->SetActive(true);
            Transform& t = _canvasMain->transform();
            for (int i = 0; i < t.childCount(); ++i) {
                GameObject& child = t.GetChild(i)->gameObject();
                // Only direct children that are active go back to full opacity; hidden ones keep
                // their alpha.
                if (!child.activeSelf()) continue;
                if (auto* g = child.GetComponent<CanvasGroup>()) g->alpha = 1;
            }
        }
        gameObject().SetActive(false);
    };
    // Without a group there is nothing to fade, and a panel that is not shown needs no fade.
    if (!group || !gameObject().activeInHierarchy()) {
        done();
        return;
    }
    // Unscaled: the game may be frozen from here.
    _fade = Tweens::Fade(*group, 0, kFadeSeconds).SetUpdate(true).OnComplete(done);
}

void DevelopmentPanel::TimeScaleChanged(float value) { runtime().time().SetTimeScale(value); }

// More than a getter: it also puts the slider back to the default.
float DevelopmentPanel::GetDefaultTimeScale() {
    ResetTimeScaleSlider();
    return _defaultTimeScale;
}

void DevelopmentPanel::ResetTimeScaleSlider() {
    if (_timeScaleSlider) _timeScaleSlider->SetValue(_defaultTimeScale);
}

// Looks the toast up on each call and shows nothing if the scene has none.
void DevelopmentPanel::ShowToast(std::string_view text) const {
    if (Scene* scene = runtime().activeScene())
        if (Toast* toast = scene->FindObjectOfType<Toast>(true)) toast->Show(text, kToastBackground);
}

// Sits on an object of its own, because a closed canvas is inactive and could not hear the key
// that opens it.
void DevelopmentContainer::Update() {
    if (!DevelopmentCanvas || !runtime().Service<Input>().GetKeyDown(KeyCode::F2)) return;
    if (DevelopmentCanvas->isOpen()) DevelopmentCanvas->ClosePanel();
    else DevelopmentCanvas->OpenPanel();
}

// ---- the canvas -------------------------------------------------------------------

DevelopmentPanel* BuildDevelopmentCanvas(Scene& scene) {
    Canvas* canvas = CreateCanvas("DevelopmentCanvas", 500, {1080, 1920}, 0);
    RectTransform* root = RectOf(canvas);
    // ClosePanel fades this group; without it the panel would vanish at once.
    canvas->gameObject().AddComponent<CanvasGroup>();
    // The backdrop takes every press that misses the controls.
    auto* backdrop = canvas->gameObject().AddComponent<ui::Image>();
    backdrop->SetColor(Color(0, 0, 0, 0.6f));

    ui::Image* window = Box("Window", root, {0, 60}, {960, 1120}, kWindow);
    RectTransform* w = RectOf(window);
    // Centre 490 plus half of 140 is 560, half the window's height, so the title lies flush with
    // the top edge.
    ui::Image* title = Box("Title", w, {0, 490}, {960, 140}, kOrange);
    title->raycastTarget = false;
    Caption(RectOf(title), "DEVELOPER", {960, 140}, 64);

    // Level: the drop-down and its load button.
    ui::Image* dropBox = Box("DropdownLevelAdd", w, {-130, 300}, {560, 110}, kRow);
    auto* dropdown = dropBox->gameObject().AddComponent<Dropdown>();
    dropdown->_captionButton = dropBox->gameObject().AddComponent<Button>();
    dropdown->_caption = Caption(RectOf(dropBox), "Level 1", {560, 110});
    // Size and place are provisional: SetOptions sets both from the number of entries.
    ui::Image* list = Box("List", RectOf(dropBox), {0, -200}, {400, 200}, Color(0.08f, 0.1f, 0.18f, 0.97f));
    dropdown->_list = &list->gameObject();
    list->gameObject().SetActive(false);
    // Has to share the object with the Dropdown, which its Init looks up there.
    dropBox->gameObject().AddComponent<DropdownLevelAdd>();
    // The box on the left ends at -130 + 280 = 150 and this button starts at 300 - 130 = 170, a
    // gap of 20 that the rows below repeat.
    TextButton("LoadLevelButton", w, {300, 300}, {260, 110}, "LOAD", kOrange)
        ->gameObject()
        .AddComponent<DevelopmentButtonLevel>();

    // Money: the field and its button. The list of levels opens over these rows.
    ui::Image* field = Box("MoneyField", w, {-130, 140}, {560, 110}, Color(0.05f, 0.06f, 0.1f, 1));
    // Added before the NumberField, whose Awake looks for it.
    field->gameObject().AddComponent<Button>();
    auto* number = field->gameObject().AddComponent<NumberField>();
    number->_label = Caption(RectOf(field), "0", {540, 110});
    TextButton("MoneySaveButton", w, {300, 140}, {260, 110}, "MONEY", kOrange)
        ->gameObject()
        .AddComponent<DevelopmentButtonMoneySave>();

    // Time scale: the slider (0 to 2) and its reset button.
    ui::Image* track = Box("TimeScaleSlider", w, {-130, -20}, {560, 50}, kRow);
    auto* slider = track->gameObject().AddComponent<Slider>();
    RectTransform* fillArea = CreateUIObject("FillArea", RectOf(track));
    fillArea->Stretch();
    ui::Image* fill = Box("Fill", fillArea, {0, 0}, {0, 0}, Color(0.19f, 0.82f, 0.38f, 1));
    RectOf(fill)->Stretch();
    // Lets presses on the filled part through to the track, which carries the slider.
    fill->raycastTarget = false;
    slider->fillRect = Ref<RectTransform>(RectOf(fill));
    // The range is set before the value, so the current scale is placed within 0 to 2.
    slider->SetRange(0, 2);
    slider->SetValueWithoutNotify(scene.runtime().time().timeScale);
    TextButton("TimeScaleResetButton", w, {300, -20}, {260, 110}, "RESET", kOrange)
        ->gameObject()
        .AddComponent<DevelopmentButtonTimeScaleReset>();
    auto* speedLabel = Caption(w, "GAME SPEED", {560, 60}, 34);
    RectOf(speedLabel)->SetAnchoredPosition({-130, 40});

    TextButton("ResetAllButton", w, {0, -220}, {820, 120}, "RESET ALL", kRed)
        ->gameObject()
        .AddComponent<DevelopmentButtonResetAll>();
    Button* close = TextButton("CloseButton", w, {0, -420}, {820, 120}, "CLOSE", Color(0.35f, 0.38f, 0.5f, 1));

    // Closed until opened; the panel's own set-up runs then, with its wiring in place.
    canvas->gameObject().SetActive(false);
    // Added only after the canvas is inactive: on an active one Init would run at once, find
    // slider and close button still null and leave both without listeners.
    auto* panel = canvas->gameObject().AddComponent<DevelopmentPanel>();
    panel->_timeScaleSlider = slider;
    panel->_closeButton = close;
    auto* container = scene.CreateObject("DevelopmentContainer")->AddComponent<DevelopmentContainer>();
    container->DevelopmentCanvas = panel;
    return panel;
}

} // namespace Trellan
