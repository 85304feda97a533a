/*
 * Builds the main screen's interface in code and runs its two small hint animations.
 * BuildMainCanvas makes one canvas, has a builder create each panel under it, then hands the
 * panels to UICanvasMain in a list keyed by UIType, through which they are opened. The panels,
 * like the settings popup, are built inactive; ShowSettingsPopup later finds that popup by type in
 * the active scene. The loading popup stays active and is hidden by its canvas group instead.
 * SteerHint and SwerveHand work on their own each frame, from the input state and the unscaled
 * clock.
 */
#include "kit/ui/MainCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "kit/shell/CurrencyManagerLabels.h"
#include "kit/shell/LevelLabel.h"
#include "kit/shell/LevelLoadingPopup.h"
#include "kit/ui/Popups.h"
#include "kit/ui/TabsUI.h"
#include "kit/ui/UIManager.h"

namespace Trellan {

using namespace engine;
using namespace engine::ui;

namespace {

// Shared by the start hand, the NEXT and RETRY buttons and the settings title bar, so a change
// here recolours them all.
constexpr unsigned kOrange = 0xf08a1c;
// The level-end panels keep the screen's middle band open for the rows under them:
// the banner just below the header, the upgrade row and the button near the bottom.
constexpr Vector2 kBannerAt{0, 545}, kBannerSize{900, 170}, kEndButtonAt{0, -760};
// The start hint's bar, as a share of the screen's height from the bottom.
constexpr float kStartHintHeight = 0.57f;

// Drawn once per settings popup and handed to every row, so the three switches share the same two
// images.
struct UiSprites {
    SpriteHandle toggleOn, toggleOff, gear;
};

// A pill switch: the track in `track`, a white knob at the left or right end.
engine::Image DrawSwitch(Rgba8 track, bool knobRight) {
    // With these sizes r is 32 and the knob's radius 26, which leaves a 6 pixel rim of track
    // around it. Its centre is at x = 96 on the right or 32 on the left.
    const int w = 128, h = 64;
    engine::Image img(w, h);
    const float r = h * 0.5f;
    const float kx = knobRight ? w - r : r, kr = r - 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances in pixels, so a pixel's coverage is half a pixel either side.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Clamping the disc's centre to x = 32..96 stretches the disc into a pill. A pixel at
            // 10.5 is measured from the centre at 32, giving a round end; one at 64.5 is measured
            // from its own x, so only its height counts, giving a straight edge.
            const float a = sdf::Coverage(sdf::Disc(px, py, std::clamp(px, r, float(w) - r), r, r), 1.f);
            const float k = sdf::Coverage(sdf::Disc(px, py, kx, r, kr), 1.f);
            // Blends a track channel towards white by the knob's coverage: 58 at half coverage
            // becomes 29 + 127.5, rounded to 157.
            auto mix = [k](uint8_t c) { return uint8_t(std::lround(c * (1 - k) + 255 * k)); };
            // Outside the pill the colour stays the track's and only alpha falls to 0, so
            // smoothing at the edge mixes in no foreign colour. The track's own alpha is not used.
            img.Set(x, y, {mix(track.r), mix(track.g), mix(track.b), uint8_t(std::lround(255 * a))});
        }
    return img;
}

SpriteHandle SwitchSprite(Graphics& graphics, Rgba8 track, bool knobRight) {
    // The size repeats the one inside DrawSwitch; change both together. The capture is by value,
    // so the drawing does not depend on this call's arguments still being alive.
    return graphics.assets().sprites.AddDrawn(128, 64, [track, knobRight] { return DrawSwitch(track, knobRight); });
}

SpriteHandle GearIcon(Graphics& graphics) {
    return graphics.assets().sprites.AddDrawn(128, 128, [] {
        return SpriteLibrary::FromDistance(128, [](float x, float y) { return sdf::Gear(x, y, 8, 0.48f, 0.38f, 0.15f); });
    });
}

// Callers use the result unchecked. That holds because the objects passed in are made by the UI
// factory calls here, which give them a RectTransform.
RectTransform* RectOfObj(Component* c) { return c->gameObject().GetComponent<RectTransform>(); }

RectTransform* FullScreen(const char* name, RectTransform* parent) {
    RectTransform* rt = CreateUIObject(name, parent);
    rt->Stretch();
    return rt;
}

ui::Image* Panel(const char* name, RectTransform* parent, Vector2 pos, Vector2 size, Color color) {
    auto* img = CreateUI<ui::Image>(name, parent, pos, size);
    img->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    // Sliced drawing keeps the rounded corners at their own size, so one sprite serves a wide
    // banner and a small pill alike.
    img->type = ui::Image::Type::Sliced;
    img->SetColor(color);
    return img;
}

Button* TextButton(const char* name, RectTransform* parent, Vector2 pos, Vector2 size, const char* caption,
                   Color color, float fontSize = 64) {
    ui::Image* img = Panel(name, parent, pos, size, color);
    // The button sits on the same object as its background image. BuildSettingsPopup relies on
    // this when it swaps the close button's sprite.
    auto* button = img->gameObject().AddComponent<Button>();
    CreateLabel("Caption", RectOfObj(img), {0, 0}, size, caption, fontSize);
    return button;
}

// Panels start inactive: the UI manager opens them.
template <class T>
T* PanelObject(const char* name, RectTransform* parent) {
    RectTransform* rt = FullScreen(name, parent);
    rt->gameObject().AddComponent<CanvasGroup>();
    T* panel = rt->gameObject().AddComponent<T>();
    // Callers add the children after this, so they are built under a parent that is already
    // inactive.
    rt->gameObject().SetActive(false);
    return panel;
}

UIPanel* BuildHeader(RectTransform* root, UISettings*& strip) {
    UIPanel* header = PanelObject<UIPanel>("HeaderPanel", root);
    header->gameObject().AddComponent<UIHeader>();
    RectTransform* hr = RectOfObj(header);
    // Below notches and rounded corners.
    RectTransform* safe = FullScreen("SafeArea", hr);
    // The adjuster is on this child, not on the header, and the pills and the strip are parented
    // to it, so they all move together.
    safe->gameObject().AddComponent<SafeAreaAdjuster>();

    ui::Image* level = Panel("LevelPill", safe, {0, -110}, {400, 110}, Color(0.08f, 0.1f, 0.18f, 0.75f));
    RectTransform* lr = RectOfObj(level);
    // Anchored to the top edge, the y of -110 is measured from there: the pill covers 55 to 165
    // units below the top, whatever the screen's height.
    lr->SetAnchorMin({0.5f, 1.f});
    lr->SetAnchorMax({0.5f, 1.f});
    // Presses pass through the pill to whatever lies under it.
    level->raycastTarget = false;
    CreateLabel("LevelText", lr, {0, 0}, {400, 110}, "Level 1", 58)->gameObject().AddComponent<LevelLabel>();

    // The wallet: a coin and the money total, counting up as the run pays.
    ui::Image* money = Panel("MoneyPill", safe, {170, -110}, {290, 110}, Color(0.08f, 0.1f, 0.18f, 0.75f));
    RectTransform* mr = RectOfObj(money);
    // From the left edge the pill covers x = 25 to 315. On a 1080 wide canvas the level pill
    // starts at 340, so widening either by more than 25 makes them touch.
    mr->SetAnchorMin({0.f, 1.f});
    mr->SetAnchorMax({0.f, 1.f});
    money->raycastTarget = false;
    // The coin covers x = -135 to -55 inside the pill and the number starts at -55, so a larger
    // coin would run into the digits.
    auto* coin = CreateUI<ui::Image>("Icon", mr, {-95, 0}, {80, 80});
    coin->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    coin->SetColor(Color::Hex(0xf5c518));
    coin->raycastTarget = false;
    CreateLabel("Value", mr, {40, 0}, {190, 110}, "0", 58);
    money->gameObject().AddComponent<CurrencyLabel>()->_currencyType = CurrencyType::Money;

    // The settings strip: a background that can grow downwards under its button.
    ui::Image* bg = Panel("Settings", safe, {-100, -100}, {150, 150}, Color(0.08f, 0.1f, 0.18f, 0.75f));
    RectTransform* sr = RectOfObj(bg);
    sr->SetAnchorMin({1.f, 1.f});
    sr->SetAnchorMax({1.f, 1.f});
    // With the pivot on the top edge, a change of height moves only the bottom. The centre was 100
    // below the screen's top and half the height is 75, so the top edge belongs at -25, as set
    // next.
    sr->SetPivot({0.5f, 1.f});
    sr->SetAnchoredPosition({-100, -25});
    bg->raycastTarget = false;
    auto* icon = CreateUI<ui::Image>("SettingsButton", sr, {0, -75}, {110, 110});
    // Tied to the strip's top, 75 down, so the gear stays in place when the strip grows.
    RectOfObj(icon)->SetAnchorMin({0.5f, 1.f});
    RectOfObj(icon)->SetAnchorMax({0.5f, 1.f});
    icon->sprite = GearIcon(icon->runtime().Service<Graphics>());
    icon->preserveAspect = true;
    strip = bg->gameObject().AddComponent<UISettings>();
    // The button is on the gear alone, and the background takes no presses, so the rest of the
    // strip does not open anything.
    strip->_uiButtonSettings = icon->gameObject().AddComponent<Button>();
    return header;
}

UIStart* BuildStart(RectTransform* root) {
    auto* start = PanelObject<UIStart>("StartPanel", root);
    RectTransform* sr = RectOfObj(start);
    // Clear, but it takes the tap anywhere on the screen.
    auto* hit = start->gameObject().AddComponent<ui::Image>();
    hit->SetColor(Color::Clear());
    // Above all three guns on any screen: the camera's field of view is fixed upwards,
    // so the barrels reach the same share of the height whatever the width.
    const Vector2 at{0.5f, kStartHintHeight};
    ui::Image* track = Panel("Swerve", sr, {0, 0}, {640, 60}, Color(1, 1, 1, 0.55f));
    // Both anchors are the same point, so the bar keeps its 640 by 60 size. On a 1920 high canvas
    // it sits about 1094 units from the bottom.
    RectOfObj(track)->SetAnchorMin(at);
    RectOfObj(track)->SetAnchorMax(at);
    track->raycastTarget = false;
    auto* hand = CreateUI<ui::Image>("Hand", RectOfObj(track), {0, 0}, {110, 110});
    hand->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    hand->SetColor(Color::Hex(kOrange));
    hand->raycastTarget = false;
    hand->gameObject().AddComponent<SwerveHand>();
    RectTransform* text = RectOfObj(CreateLabel("StartText", sr, {0, 115}, {1000, 120}, "TAP TO START", 84));
    // The same anchor as the bar's, so the text stays 115 above it on any screen height.
    text->SetAnchorMin(at);
    text->SetAnchorMax(at);
    return start;
}

UIGame* BuildGame(RectTransform* root) {
    auto* game = PanelObject<UIGame>("GamePanel", root);
    // Under the header, clear of the gun in the lower third.
    ui::Text* hint = CreateLabel("Hint", RectOfObj(game), {0, 560}, {1000, 80}, "DRAG TO STEER", 48, Color(1, 1, 1, 0.8f));
    hint->gameObject().AddComponent<SteerHint>();
    // SteerHint switches this object off after the first drag and has no code to switch it on
    // again, so the panel is given the object.
    game->_shownOnOpen.push_back(&hint->gameObject());
    return game;
}

UICompleted* BuildCompleted(RectTransform* root) {
    auto* done = PanelObject<UICompleted>("CompletedPanel", root);
    RectTransform* cr = RectOfObj(done);
    auto* dim = done->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.55f));
    // The banner covers y = 460 to 630 and the button -845 to -675, measured from the centre.
    // Anything placed between -675 and 460 stays clear of both.
    ui::Image* banner = Panel("Banner", cr, kBannerAt, kBannerSize, Color::Hex(0x3ad06a));
    CreateLabel("Title", RectOfObj(banner), {0, 0}, kBannerSize, "LEVEL COMPLETED!", 80);
    done->_headerTransform = &banner->transform();
    done->_buttonNext = TextButton("NextButton", cr, kEndButtonAt, {520, 170}, "NEXT", Color::Hex(kOrange), 80);
    return done;
}

UIFailed* BuildFailed(RectTransform* root) {
    auto* failed = PanelObject<UIFailed>("FailedPanel", root);
    RectTransform* fr = RectOfObj(failed);
    auto* dim = failed->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.55f));
    ui::Image* banner = Panel("Banner", fr, kBannerAt, kBannerSize, Color::Hex(0xe0342c));
    CreateLabel("Title", RectOfObj(banner), {0, 0}, kBannerSize, "LEVEL FAILED", 80);
    failed->_buttonRetry = TextButton("RetryButton", fr, kEndButtonAt, {520, 170}, "RETRY", Color::Hex(kOrange), 80);
    return failed;
}

// A plain UIPanel with no button, so closing it is left to other code.
UIPanel* BuildCalendar(RectTransform* root) {
    auto* panel = PanelObject<UIPanel>("CalendarPanel", root);
    auto* dim = panel->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.55f));
    ui::Image* banner = Panel("Banner", RectOfObj(panel), kBannerAt, kBannerSize, Color::Hex(0x2f6fe0));
    CreateLabel("Title", RectOfObj(banner), {0, 0}, kBannerSize, "DAY COMPLETED!", 80);
    return panel;
}

template <class T>
T* ToggleRow(RectTransform* window, float y, const char* caption, const char* key, const UiSprites& sprites) {
    CreateLabel("Label", window, {-140, y}, {420, 100}, caption, 60)->alignment = TextAnchor::MiddleLeft;
    auto* img = CreateUI<ui::Image>(std::string(caption) + "Toggle", window, {220, y}, {200, 100});
    // The switch images are twice as wide as high, as is this 200 by 100 box, so they fill it
    // exactly.
    img->preserveAspect = true;
    img->sprite = sprites.toggleOn;
    img->gameObject().AddComponent<Button>();
    T* toggle = img->gameObject().AddComponent<T>();
    // The key and the images are set after AddComponent returns, so the toggle cannot count on
    // them while it is being added.
    toggle->_key = key;
    toggle->OnToggleImage = sprites.toggleOn;
    toggle->OffToggleImage = sprites.toggleOff;
    return toggle;
}

SettingsPopup* BuildSettingsPopup(RectTransform* root) {
    RectTransform* pr = FullScreen("SettingsPopup", root);
    pr->gameObject().AddComponent<CanvasGroup>();
    auto* dim = pr->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.6f));
    auto* popup = pr->gameObject().AddComponent<SettingsPopup>();

    ui::Image* window = Panel("Window", pr, {0, 40}, {860, 1000}, Color::Hex(0x222a44));
    RectTransform* wr = RectOfObj(window);
    // Centred at 420 and 160 high, the bar ends at 500, flush with the top of the 1000 high
    // window.
    ui::Image* title = Panel("TitleBar", wr, {0, 420}, {860, 160}, Color::Hex(kOrange));
    title->raycastTarget = false;
    CreateLabel("Title", RectOfObj(title), {0, 0}, {860, 160}, "SETTINGS", 76);

    Graphics& graphics = popup->runtime().Service<Graphics>();
    // ToggleRow reads only the two switch images, so the gear is left empty.
    UiSprites sprites{SwitchSprite(graphics, {58, 208, 106, 255}, true),
                      SwitchSprite(graphics, {107, 114, 128, 255}, false), {}};
    popup->_soundToggle = ToggleRow<UIToggleSound>(wr, 190, "SOUND", MainCanvasKeys::SoundKey, sprites);
    popup->_musicToggle = ToggleRow<UIToggleMusic>(wr, 40, "MUSIC", MainCanvasKeys::MusicKey, sprites);
    popup->_hapticToggle = ToggleRow<UIToggleHaptic>(wr, -110, "VIBRATION", MainCanvasKeys::HapticKey, sprites);

    popup->_buttonPrivacy =
        TextButton("PrivacyButton", wr, {0, -340}, {560, 120}, "PRIVACY POLICY", Color::Hex(0x3a4466), 48);
    // Its right and top edges reach 440 and 510, so it sticks out of the window's corner by 10
    // units each way.
    popup->_buttonClose = TextButton("CloseButton", wr, {385, 455}, {110, 110}, "X", Color::Hex(0xe0342c), 60);
    popup->_buttonClose->gameObject().GetComponent<ui::Image>()->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    // Panel made the image sliced for the rounded rectangle. The circle has to be drawn whole, and
    // the square size keeps it round.
    popup->_buttonClose->gameObject().GetComponent<ui::Image>()->type = ui::Image::Type::Simple;
    // Inactive from the start, so a search for it must include inactive objects, as
    // ShowSettingsPopup does.
    pr->gameObject().SetActive(false);
    return popup;
}

// The bar over the road while the next level is built; hidden until a build starts.
// Clear over the whole screen, it takes the presses it covers while it shows.
void BuildLevelLoadingPopup(RectTransform* root) {
    RectTransform* pr = FullScreen("LevelLoadingPopup", root);
    auto* group = pr->gameObject().AddComponent<CanvasGroup>();
    // Hidden by alpha while the object stays active. The two flags matter as much: the clear image
    // below covers the screen and would otherwise take every press while nothing shows.
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    pr->gameObject().AddComponent<ui::Image>()->SetColor(Color::Clear());
    // Under the level-end banners, above the start hint and the gun.
    ui::Image* back = Panel("BarBack", pr, {0, 180}, {720, 56}, Color::Hex(0x222a44));
    back->raycastTarget = false;
    // Smaller than its back by 20 and 16, which leaves a border of 10 at the sides and 8 above and
    // below.
    auto* fill = CreateUI<ui::Image>("BarFill", RectOfObj(back), {0, 0}, {700, 40});
    fill->SetColor(Color::Hex(0x30d060));
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    CreateLabel("Caption", pr, {0, 250}, {720, 80}, "LOADING", 48);
    // Added last, when the bar and the caption already exist under it.
    pr->gameObject().AddComponent<LevelLoadingPopup>();
}

} // namespace

void BuildMainCanvas(Scene& scene) {
    // Presses reach the panels through the runtime's event system.
    scene.runtime().Service<EventSystem>();
    // Positions and sizes given in this file are in units of this 1080 by 1920 canvas.
    Canvas* canvas = CreateCanvas("UICanvasMain", 10, {1080, 1920}, 0);
    RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    canvas->gameObject().AddComponent<CanvasGroup>();
    canvas->gameObject().AddComponent<ConfettiScript>();

    UIStart* start = BuildStart(root);
    UIGame* game = BuildGame(root);
    UICompleted* completed = BuildCompleted(root);
    UIFailed* failed = BuildFailed(root);
    UIPanel* calendar = BuildCalendar(root);
    UISettings* strip = nullptr;
    // The header follows the panels among the canvas's children, and the two popups follow the
    // header. Keep that order: the start panel and the loading popup each cover the whole screen
    // with a press area.
    UIPanel* header = BuildHeader(root, strip);
    BuildSettingsPopup(root);
    BuildLevelLoadingPopup(root);

    // The list needs finished panels, so this comes after the builders. The two popups are not in
    // it, because they are not opened by UIType.
    auto* main = canvas->gameObject().AddComponent<UICanvasMain>();
    main->_uiList = {{UIType::StartPanel, start},       {UIType::HeaderPanel, header},
                     {UIType::GamePanel, game},         {UIType::CompletedPanel, completed},
                     {UIType::FailedPanel, failed},     {UIType::CalendarPanel, calendar}};
    (void)strip;
}

// Answers false when there is no active scene or the scene has no settings popup; true means Show
// was called.
bool ShowSettingsPopup(Runtime& runtime) {
    Scene* scene = runtime.activeScene();
    SettingsPopup* popup = scene ? scene->FindObjectOfType<SettingsPopup>(true) : nullptr;
    if (!popup) return false;
    popup->Show(nullptr);
    return true;
}

// Hides the hint once a press has moved far enough from where it began. The first touch is
// followed while it is held, otherwise pointer 0.
void SteerHint::Update() {
    const Input& input = runtime().Service<Input>();
    const int pointer = input.IsPointerHeld(engine::kTouchPointerBase) ? engine::kTouchPointerBase : 0;
    if (!input.IsPointerHeld(pointer) || input.IsTakenByUI(pointer)) {
        // A release, or a press the interface took, forgets the starting point, so separate short
        // drags do not add up.
        _pressed = false;
        return;
    }
    const Vector2 at = input.PointerPosition(pointer);
    if (!_pressed) {
        // The first frame of a press only records the start; distance is tested from the next
        // frame on. Measuring from the start and not from the last frame lets a slow drag count
        // too.
        _pressed = true;
        _from = at;
    } else if (glm::length(at - _from) > kDragPixels) {
        gameObject().SetActive(false);
    }
}

void SwerveHand::Awake() { _rect = gameObject().GetComponent<RectTransform>(); }

void SwerveHand::Update() {
    if (!_rect) return;
    // The phase counts in whole turns, and fmod keeps it below 1 so it loses no precision over a
    // long wait. Unscaled time keeps the hand moving when the game's time is slowed or stopped.
    _phase = std::fmod(_phase + runtime().time().unscaledDeltaTime / kPeriod, 1.f);
    // One turn is a full sine wave: the offset is kReach at phase 0.25, 0 at 0.5 and -kReach at
    // 0.75, so the wrap back to 0 shows no jump.
    _rect->SetAnchoredPosition(0, kReach * std::sin(_phase * 6.2831853f));
}

} // namespace Trellan
