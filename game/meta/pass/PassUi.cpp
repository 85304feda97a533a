/*
 * Draws the pass's icons and assembles its widget trees in code, filling the component fields that
 * their behaviour reads later. BuildPassUi is the way in for the game scene: it adds the boost
 * badges, both popups, the start panel's button and the key fly-in, and the order of the canvas
 * children decides what covers what. Rows, dots and reward cards are not made up front; their
 * builders go into a PassTemplates held by a component on the root, which the popups point to.
 * ShowPassPopup finds the finished button and opens the popup through it.
 */
#include "game/meta/pass/PassUi.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "game/meta/pass/BattlePassKeys.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "game/meta/pass/BattlePassRewards.h"
#include "kit/ui/TabsUI.h"
#include "kit/ui/UIManager.h"
#include "kit/ui/UIPanel.h"

namespace Game {

using namespace engine;
using namespace engine::ui;

namespace {

// The kit's palette.
constexpr unsigned kOrange = 0xf08a1c, kWindow = 0x222a44, kInk = 0x08101c, kGreen = 0x3ad06a, kRed = 0xe0342c;
constexpr unsigned kRow = 0x2d3658, kRowSelected = 0x45568a, kFree = 0x3a4a7a, kPaid = 0x7a5a1c;

// kRowHeight sizes the rows, the dots and the content view's row step alike, so changing it here
// keeps all three in line. kStartHeight is the heading block above the first row.
constexpr float kRowHeight = 220, kStartHeight = 90, kContentWidth = 900;

// --- icons -------------------------------------------------------------------

using sdf::Box;
using sdf::Disc;
using sdf::Ring;

// Signed distances (see engine::sdf): negative inside.
struct IconRecipe {
    const char* name;
    unsigned color;
    float (*distance)(float, float);
};

// Coordinates run from 0 to 1 across the icon. Joining shapes takes the smaller distance
// (std::min); cutting one out takes std::max with its negated distance, as the coin does to carve
// its groove between radii .3 and .35. The lambdas capture nothing, so they convert to plain
// function pointers and the table can be constexpr.
constexpr IconRecipe kRecipes[] = {
    {"coin", 0xf5c518, [](float x, float y) { return std::max(Disc(x, y, .5f, .5f, .45f), -Ring(x, y, .5f, .5f, .3f, .35f)); }},
    {"ticket", 0x38c6d9,
     [](float x, float y) {
         // Perforated every tenth of the height: a dash over the first half of each.
         const float q = y - .1f * std::round((y - .025f) / .1f);
         // q folds the height into cells of one tenth centred on each dash's middle, so a single
         // box stands for the whole row of dashes. At y = .32, (.32 - .025) / .1 rounds to 3 and q
         // = .02, inside the 0 to .05 dash; at y = .37 it again rounds to 3 and q = .07, outside
         // it. The two discs bite notches out of the left and right edges.
         return std::max({Box(x, y, .08f, .25f, .92f, .75f), -Disc(x, y, .08f, .5f, .1f), -Disc(x, y, .92f, .5f, .1f),
                          -Box(x, q, .6f, 0.f, .64f, .05f)});
     }},
    {"key", 0xf5c518,
     [](float x, float y) {
         return std::min({Ring(x, y, .3f, .5f, .1f, .22f), Box(x, y, .45f, .45f, .95f, .55f), Box(x, y, .78f, .3f, .86f, .5f),
                          Box(x, y, .64f, .34f, .72f, .5f)});
     }},
    {"power", 0xff6a3a,
     [](float x, float y) {
         // A bolt: two slanted bars meeting in the middle.
         return std::min({sdf::SlantedBar(x, y, .5f, .95f, .235f, .5f, .135f),
                          sdf::SlantedBar(x, y, .05f, .55f, .315f, .5f, .135f), Box(x, y, .3f, .46f, .72f, .56f)});
     }},
    {"income", 0x3ad06a,
     [](float x, float y) {
         return std::min({Box(x, y, .12f, .12f, .88f, .3f), Box(x, y, .18f, .36f, .82f, .54f), Box(x, y, .24f, .6f, .76f, .78f)});
     }},
    {"gun2", 0x9fb4ff,
     [](float x, float y) {
         return std::min({Box(x, y, .1f, .58f, .8f, .75f), Box(x, y, .1f, .25f, .8f, .42f), Box(x, y, .1f, .58f, .28f, .95f),
                          Box(x, y, .1f, .05f, .28f, .42f)});
     }},
    {"shot2", 0xff9ad5, [](float x, float y) { return std::min(Disc(x, y, .3f, .5f, .17f), Disc(x, y, .7f, .5f, .17f)); }},
    {"shot3", 0xc68aff,
     [](float x, float y) {
         return std::min({Disc(x, y, .2f, .5f, .13f), Disc(x, y, .5f, .5f, .13f), Disc(x, y, .8f, .5f, .13f)});
     }},
    {"gold", 0xffd23a,
     [](float x, float y) {
         // Five points: the radius swings with the angle.
         const float dx = x - .5f, dy = y - .5f, t = sdf::Atan2(dy, dx) * 2.5f + 1.5708f * 2.5f;
         // At 2.5 times the angle, the absolute cosine repeats every 72 degrees, which gives five
         // points. The radius goes from .22 where c is 0 to .46 where it is 1 or -1, and cubing
         // narrows the points. The last argument is the radius's slope by angle: .24 * 3 * 2.5 =
         // 1.8 times c * |c| * sin(t), negated. Change the amplitude, the power or the factor and
         // 1.8 must follow.
         const float c = std::cos(t);
         return sdf::Polar(sdf::Length(dx, dy), .22f + .24f * std::abs(c * c * c), -1.8f * c * std::abs(c) * std::sin(t));
     }},
    {"none", 0x8a93ad, [](float x, float y) { return Ring(x, y, .5f, .5f, .316228f, .4f); }},
};

} // namespace

// Returns the sprite already made for this name, or registers a new one from its recipe and
// remembers it. An unknown name gets the built-in circle and is not remembered, so both lists are
// searched again next time.
SpriteHandle PassIcons::Get(const std::string& name) {
    for (const Entry& e : _icons)
        if (e.name == name) return e.sprite;
    const IconRecipe* recipe = nullptr;
    for (const IconRecipe& r : kRecipes)
        if (name == r.name) recipe = &r;
    if (!recipe) return SpriteLibrary::Builtin(BuiltinSprite::Circle);
    // Drawn when first shown: most of the pass's icons wait for its popup.
    constexpr int kSize = 128;
    // The drawing lambda may run long after this call, so it captures only the recipe pointer,
    // which stays valid because kRecipes has static storage.
    const SpriteHandle handle =
        _runtime.Service<Graphics>().assets().sprites.AddDrawn(kSize, kSize, [recipe] {
            engine::Image image = SpriteLibrary::FromDistance(kSize, recipe->distance);
            const Color c = Color::Hex(recipe->color);
            const uint8_t rgb[3] = {uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)),
                                    uint8_t(std::lround(c.b * 255))};
            // Overwrites the first three bytes of each four-byte pixel and leaves the fourth, so
            // the shape's coverage stays in the alpha while the colour is even right up to its
            // edges.
            for (size_t i = 0; i < image.pixels.size(); i += 4) std::copy(rgb, rgb + 3, image.pixels.begin() + long(i));
            return image;
        });
    _icons.push_back({name, handle});
    return handle;
}

namespace {

// --- widgets -----------------------------------------------------------------

RectTransform* RectOfObj(Component* c) { return c->gameObject().GetComponent<RectTransform>(); }

ui::Image* Block(const std::string& name, RectTransform* parent, Vector2 pos, Vector2 size, Color color,
                 bool raycast = false) {
    auto* img = CreateUI<ui::Image>(name, parent, pos, size);
    img->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    img->type = ui::Image::Type::Sliced;
    img->SetColor(color);
    img->raycastTarget = raycast;
    return img;
}

ui::Image* Icon(const std::string& name, RectTransform* parent, Vector2 pos, float size, const char* icon) {
    auto* img = CreateUI<ui::Image>(name, parent, pos, {size, size});
    img->sprite = img->runtime().Service<PassIcons>().Get(icon);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Button* RoundButton(RectTransform* parent, Vector2 pos, const char* caption, unsigned color) {
    auto* img = CreateUI<ui::Image>("CloseButton", parent, pos, {110, 110});
    img->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    img->SetColor(Color::Hex(color));
    CreateLabel("Caption", RectOfObj(img), {0, 0}, {110, 110}, caption, 60);
    return img->gameObject().AddComponent<Button>();
}

void TopCentre(RectTransform* rt) {
    rt->SetAnchorMin({0.5f, 1.f});
    rt->SetAnchorMax({0.5f, 1.f});
    rt->SetPivot({0.5f, 1.f});
}

// The scene objects every template shares: the sprites and the builders.
class PassUiKit : public Component {
public:
    // The popup's content view and the reward popup hold the address of this member, not a copy,
    // so the component has to stay on the root as long as they live.
    PassTemplates templates;
};

BattlePassButton* RewardButton(const char* name, RectTransform* row, float x, unsigned color) {
    ui::Image* face = Block(name, row, {x, 0}, {320, 184}, Color::Hex(color), true);
    RectTransform* fr = RectOfObj(face);
    auto* button = face->gameObject().AddComponent<BattlePassButton>();
    button->_button = face->gameObject().AddComponent<Button>();
    button->_icon = Icon("Icon", fr, {0, 28}, 100, "none");
    button->_valueTMPText = CreateLabel("Value", fr, {0, -54}, {300, 64}, "", 46);

    // The face's lower edge is at -92, so this tag, from -140 to -84, hangs over it and 30 units
    // beyond the row's own edge at -110. It stays hidden until switched on through _readyImage.
    ui::Image* ready = Block("Ready", fr, {0, -112}, {200, 56}, Color::Hex(kGreen));
    CreateLabel("Caption", RectOfObj(ready), {0, 0}, {200, 56}, "CLAIM", 38);
    ready->gameObject().SetActive(false);
    button->_readyImage = &ready->gameObject();

    ui::Image* claimed = Block("Claimed", fr, {0, 0}, {320, 184}, Color(0.03f, 0.05f, 0.1f, 0.72f));
    CreateLabel("Caption", RectOfObj(claimed), {0, 0}, {320, 80}, "CLAIMED", 44, Color::Hex(kGreen));
    claimed->gameObject().SetActive(false);
    button->_claimedImage = &claimed->gameObject();

    ui::Image* tip = Block("Tooltip", fr, {0, 150}, {380, 96}, Color::Hex(kInk));
    auto* tooltip = tip->gameObject().AddComponent<BattlePassTooltip>();
    tooltip->_canvasGroup = tip->gameObject().AddComponent<CanvasGroup>();
    // The tip reaches from 102 to 198, above the face's top edge at 92, where it can overlap the
    // cell of the row above; without this it could take taps meant for that cell.
    tooltip->_canvasGroup->blocksRaycasts = false;
    tooltip->_infoText = CreateLabel("Text", RectOfObj(tip), {0, 0}, {360, 90}, "", 34);
    button->_tooltip = tooltip;
    return button;
}

// Template for one step. Despite their names, _defaultSprite and _selectedSprite hold background
// colours. The 18 units taken off the height leave a gap between neighbouring rows, and -262 and
// 262 match the FREE and PAID headings in BuildPopup.
BattlePassContentItem* BuildRow(RectTransform& parent) {
    RectTransform* rt = CreateUIObject("Step", &parent);
    TopCentre(rt);
    rt->SetSizeDelta({kContentWidth, kRowHeight});
    auto* row = rt->gameObject().AddComponent<BattlePassContentItem>();
    row->_defaultSprite = Color::Hex(kRow);
    row->_selectedSprite = Color::Hex(kRowSelected);
    row->_background = Block("Background", rt, {0, 0}, {kContentWidth - 20, kRowHeight - 18}, row->_defaultSprite);
    row->_buttonFree = RewardButton("Free", rt, -262, kFree);
    row->_buttonPaid = RewardButton("Paid", rt, 262, kPaid);
    return row;
}

BattlePassProgressBarDot* BuildDot(RectTransform& parent) {
    // As tall as a row, standing on its lower edge: placed at a row's bottom it covers that row.
    RectTransform* rt = CreateUIObject("Dot", &parent);
    // Anchored at the top centre like the rows, so both measure from the content's top; only the
    // pivot differs. Placed at -310, the bottom of the first row (90 + 220), a dot spans -310 to
    // -90.
    rt->SetAnchorMin({0.5f, 1.f});
    rt->SetAnchorMax({0.5f, 1.f});
    rt->SetPivot({0.5f, 0.f});
    rt->SetSizeDelta({120, kRowHeight});
    auto* dot = rt->gameObject().AddComponent<BattlePassProgressBarDot>();
    dot->_defaultSprite = Color::Hex(kInk);
    dot->_claimedSprite = Color::Hex(kOrange);
    auto* disc = CreateUI<ui::Image>("Disc", rt, {0, 0}, {92, 92});
    disc->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    disc->raycastTarget = false;
    dot->_background = disc;
    dot->_numberText = CreateLabel("Number", rt, {0, 0}, {92, 92}, "", 44);
    return dot;
}

BattlePassRewardItem* BuildRewardItem(RectTransform& parent) {
    RectTransform* rt = CreateUIObject("RewardItem", &parent);
    rt->SetSizeDelta({320, 380});
    auto* item = rt->gameObject().AddComponent<BattlePassRewardItem>();
    Block("Back", rt, {0, 0}, {320, 380}, Color::Hex(kRow));
    item->_icon = Icon("Icon", rt, {0, 60}, 170, "none");
    item->_nameText = CreateLabel("Name", rt, {0, -80}, {300, 60}, "", 40);
    item->_valueText = CreateLabel("Value", rt, {0, -140}, {300, 70}, "", 52, Color::Hex(0xf5c518));
    return item;
}

// The LayoutElement repeats the badge's size so that the column in BuildPassUi, which does not
// stretch its children, has a preferred size to lay it out by.
BattlePassRewardCooldownView* BuildBadge(RectTransform& parent) {
    ui::Image* back = Block("Badge", &parent, {0, 0}, {310, 104}, Color(0.03f, 0.05f, 0.1f, 0.8f));
    RectTransform* rt = RectOfObj(back);
    auto* le = back->gameObject().AddComponent<LayoutElement>();
    le->preferredSize = {310, 104};
    auto* view = back->gameObject().AddComponent<BattlePassRewardCooldownView>();
    view->_icon = Icon("Icon", rt, {-108, 0}, 78, "none");
    view->_titleText = CreateLabel("Title", rt, {40, 24}, {220, 44}, "", 32, Color::Hex(kOrange));
    view->_countdownText = CreateLabel("Countdown", rt, {40, -20}, {220, 54}, "", 44);
    return view;
}

// --- pass popup --------------------------------------------------------------

BattlePassPopup* BuildPopup(RectTransform* root, const PassTemplates& templates) {
    RectTransform* pr = CreateUIObject("BattlePassPopup", root);
    pr->Stretch();
    pr->gameObject().AddComponent<CanvasGroup>();
    auto* dim = pr->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.6f));
    auto* popup = pr->gameObject().AddComponent<BattlePassPopup>();

    RectTransform* safe = CreateUIObject("SafeArea", pr);
    safe->Stretch();
    safe->gameObject().AddComponent<Trellan::SafeAreaAdjuster>();

    // Half the window is 830 high, and the strips stack inside it: title bar 830 to 680, key row
    // 650 to 570, list 560 to -820. Resizing one means moving the others. Raycasts are on so taps
    // inside the window do not fall through to what is behind.
    ui::Image* window = Block("Window", safe, {0, -30}, {980, 1660}, Color::Hex(kWindow), true);
    RectTransform* wr = RectOfObj(window);
    ui::Image* title = Block("TitleBar", wr, {0, 755}, {980, 150}, Color::Hex(kOrange));
    CreateLabel("Title", RectOfObj(title), {0, 0}, {980, 150}, "PASS", 76);
    popup->_buttonClose = RoundButton(wr, {440, 785}, "X", kRed);

    // Keys against the price, the step, and the season's time left.
    Icon("KeyIcon", wr, {-400, 610}, 80, "key");
    popup->_keyText = CreateLabel("Keys", wr, {-220, 610}, {260, 80}, "0/0", 56);
    popup->_keyText->alignment = TextAnchor::MiddleLeft;
    CreateLabel("StepCaption", wr, {40, 610}, {170, 80}, "STEP", 44, Color(1, 1, 1, 0.7f));
    popup->_stepText = CreateLabel("Step", wr, {150, 610}, {100, 80}, "1", 56, Color::Hex(kOrange));
    Text* season = CreateLabel("Season", wr, {355, 610}, {230, 80}, "", 44, Color(1, 1, 1, 0.85f));
    pr->gameObject().AddComponent<BattlePassDayProgress>()->_label = season;

    // The list: a masked viewport over a content block that scrolls vertically.
    RectTransform* vr = CreateUIObject("Viewport", wr);
    vr->SetAnchoredPosition({0, -130});
    vr->SetSizeDelta({kContentWidth + 20, 1380});
    vr->gameObject().AddComponent<RectMask2D>();
    auto* hit = vr->gameObject().AddComponent<ui::Image>();
    hit->SetColor(Color(0, 0, 0, 0.15f));
    auto* scroll = vr->gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = CreateUIObject("Content", vr);
    TopCentre(content);
    content->SetSizeDelta({kContentWidth, kStartHeight});
    scroll->content = content;
    scroll->viewport = vr;

    RectTransform* start = CreateUIObject("Columns", content);
    TopCentre(start);
    start->SetSizeDelta({kContentWidth, kStartHeight});
    CreateLabel("Free", start, {-262, 0}, {320, 80}, "FREE", 44, Color(1, 1, 1, 0.8f));
    CreateLabel("Paid", start, {262, 0}, {320, 80}, "PAID", 44, Color::Hex(0xf5c518));

    // The bar runs down the middle between the two columns, the dots on it.
    RectTransform* barRt = CreateUIObject("ProgressBar", content);
    // Anchored to the top and bottom of the content with no height of its own, so the bar
    // lengthens with the list: content of 90 + 10 * 220 = 2290 gives a bar of 2290.
    barRt->SetAnchorMin({0.5f, 0.f});
    barRt->SetAnchorMax({0.5f, 1.f});
    barRt->SetSizeDelta({24, 0});
    auto* track = barRt->gameObject().AddComponent<ui::Image>();
    track->SetColor(Color::Hex(kInk));
    track->raycastTarget = false;
    RectTransform* fillArea = CreateUIObject("FillArea", barRt);
    fillArea->Stretch();
    auto* fill = CreateUI<ui::Image>("Fill", fillArea, {0, 0}, {0, 0});
    RectOfObj(fill)->SetAnchors({0, 0}, {1, 1});
    fill->SetColor(Color::Hex(kOrange));
    fill->raycastTarget = false;
    auto* slider = barRt->gameObject().AddComponent<Slider>();
    // The fill grows from the first step down, and the slider only displays; it takes no input.
    slider->direction = Slider::Direction::TopToBottom;
    slider->fillRect = RectOfObj(fill);
    slider->interactable = false;
    RectTransform* dots = CreateUIObject("Dots", content);
    dots->Stretch();
    auto* bar = barRt->gameObject().AddComponent<BattlePassProgressBar>();
    bar->_slider = slider;
    bar->_dotParent = dots;

    auto* view = vr->gameObject().AddComponent<BattlePassPopupContentView>();
    view->_scrollRect = scroll;
    view->_contentRoot = content;
    view->_startContentRT = start;
    view->_rowHeight = kRowHeight;
    view->_progressBar = bar;
    view->_templates = &templates;
    popup->_contentView = view;
    pr->gameObject().SetActive(false);
    return popup;
}

BattlePassRewardedPopup* BuildRewardPopup(RectTransform* root, const PassTemplates& templates) {
    RectTransform* pr = CreateUIObject("BattlePassRewardedPopup", root);
    pr->Stretch();
    pr->gameObject().AddComponent<CanvasGroup>();
    auto* dim = pr->gameObject().AddComponent<ui::Image>();
    dim->SetColor(Color(0, 0, 0, 0.7f));
    auto* popup = pr->gameObject().AddComponent<BattlePassRewardedPopup>();
    // The button sits on the full-screen root and the window leaves raycasts off, so a tap on the
    // window counts as well.
    popup->_tapToContinue = pr->gameObject().AddComponent<Button>();
    popup->_templates = &templates;

    ui::Image* window = Block("Window", pr, {0, 40}, {860, 820}, Color::Hex(kWindow));
    RectTransform* wr = RectOfObj(window);
    ui::Image* title = Block("TitleBar", wr, {0, 340}, {860, 140}, Color::Hex(kGreen));
    CreateLabel("Title", RectOfObj(title), {0, 0}, {860, 140}, "REWARD", 72);
    RectTransform* items = CreateUIObject("Items", wr);
    items->SetAnchoredPosition({0, -10});
    items->SetSizeDelta({820, 400});
    // Cards keep their width and are centred: two take 320 + 40 + 320 = 680 of the 820 available.
    auto* row = items->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    popup->_itemParent = items;
    CreateLabel("Continue", wr, {0, -330}, {800, 80}, "TAP TO CONTINUE", 48, Color(1, 1, 1, 0.8f));
    pr->gameObject().SetActive(false);
    return popup;
}

} // namespace

BattlePassPopup* BuildPassPopup(RectTransform* root) {
    // The kit goes on the root before the popup is built, since BuildPopup stores the address of
    // its templates and BuildPassUi fetches the same component for the reward popup. Call this
    // once per root: a second call would add a second kit.
    auto* kit = root->gameObject().AddComponent<PassUiKit>();
    kit->templates.Row = BuildRow;
    kit->templates.Dot = BuildDot;
    kit->templates.RewardItem = BuildRewardItem;
    PassIcons& icons = root->runtime().Service<PassIcons>();
    kit->templates.Icon = [&icons](const std::string& icon) { return icons.Get(icon); };
    return BuildPopup(root, kit->templates);
}

void BuildPassUi(Scene& scene) {
    // The true argument also finds inactive objects, as either may be hidden while the scene is
    // built. If one is missing nothing is added, and ShowPassPopup then finds no button from here
    // to open.
    auto* uiMain = scene.FindObjectOfType<Trellan::UICanvasMain>(true);
    auto* startPanel = scene.FindObjectOfType<Trellan::UIStart>(true);
    if (!uiMain || !startPanel) return;
    RectTransform* root = RectOfObj(uiMain);

    // The badges stay on the canvas, so their countdowns run whichever panel shows.
    RectTransform* badgeArea = CreateUIObject("BoostBadges", root);
    badgeArea->Stretch();
    badgeArea->gameObject().AddComponent<Trellan::SafeAreaAdjuster>();
    RectTransform* badges = CreateUIObject("Row", badgeArea);
    // Top right corner, 24 in from the edge and 200 down. The height of 230 holds two badges: 104
    // + 14 + 104 = 222.
    badges->SetAnchorMin({1.f, 1.f});
    badges->SetAnchorMax({1.f, 1.f});
    badges->SetPivot({1.f, 1.f});
    badges->SetAnchoredPosition({-24, -200});
    badges->SetSizeDelta({310, 230});
    auto* column = badges->gameObject().AddComponent<VerticalLayoutGroup>();
    column->spacing = 14;
    column->childAlignment = TextAnchor::UpperRight;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    auto* cooldowns = badgeArea->gameObject().AddComponent<BattlePassRewardCooldownController>();
    cooldowns->_itemParent = badges;
    cooldowns->_itemTemplate = BuildBadge;
    PassIcons& icons = scene.runtime().Service<PassIcons>();
    cooldowns->_icon = [&icons](const std::string& icon) { return icons.Get(icon); };

    // The order matters twice: BuildPassPopup creates the PassUiKit fetched on the next line, and
    // the reward popup, being the later child of the root, is drawn over the pass popup.
    BattlePassPopup* popup = BuildPassPopup(root);
    auto* kit = root->gameObject().GetComponent<PassUiKit>();
    BuildRewardPopup(root, kit->templates);

    // The pass button, on the start panel under the wallet.
    RectTransform* startSafe = CreateUIObject("SafeArea", RectOfObj(startPanel));
    startSafe->Stretch();
    startSafe->gameObject().AddComponent<Trellan::SafeAreaAdjuster>();
    ui::Image* face = Block("PassButton", startSafe, {0, 0}, {300, 170}, Color(0.08f, 0.1f, 0.18f, 0.85f), true);
    RectTransform* fr = RectOfObj(face);
    // Re-anchored from the centre to the top left. With the pivot still in the middle, x = 175
    // puts the left edge at 175 - 150 = 25, and y = -300 puts the top at -215.
    fr->SetAnchorMin({0.f, 1.f});
    fr->SetAnchorMax({0.f, 1.f});
    fr->SetAnchoredPosition({175, -300});
    auto* shop = face->gameObject().AddComponent<BattlePassShopButton>();
    shop->_button = face->gameObject().AddComponent<Button>();
    shop->_popup = popup;
    CreateLabel("Caption", fr, {0, 50}, {280, 56}, "PASS", 42, Color::Hex(kOrange));
    ui::Image* key = Icon("KeyIcon", fr, {-95, -8}, 76, "key");
    key->gameObject().AddComponent<BattlePassShakeAnimation>();
    shop->_keyIcon = RectOfObj(key);
    shop->_keyText = CreateLabel("Keys", fr, {40, -8}, {190, 64}, "0/0", 50);
    ui::Image* back = Block("FillBack", fr, {0, -62}, {260, 22}, Color::Hex(kInk));
    auto* fill = CreateUI<ui::Image>("Fill", RectOfObj(back), {0, 0}, {252, 14});
    fill->SetColor(Color::Hex(kGreen));
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    shop->_fill = fill;

    // The fly-in starts at the screen's centre, above everything.
    RectTransform* fly = CreateUIObject("KeyCollectAnimation", root);
    fly->Stretch();
    auto* keys = fly->gameObject().AddComponent<KeyCollectAnimation>();
    keys->_targetRect = shop->_keyIcon;
    keys->_battlePassShopButton = shop;
    // Makes a new key on each call, under the parent the animation passes in. Raycasts are off in
    // Icon, so keys in flight do not block the screen.
    keys->_keyIconTemplate = [](RectTransform& parent) {
        return &Icon("FlyingKey", &parent, {0, 0}, 80, "key")->gameObject();
    };
    fly->gameObject().AddComponent<PassLevelChain>()->_keyCollectAnimation = keys;
}

// Searches inactive objects too, because the button sits under the start panel, which may be
// hidden at the time. Having no active scene gives false as well.
bool ShowPassPopup(Runtime& runtime) {
    Scene* scene = runtime.activeScene();
    auto* button = scene ? scene->FindObjectOfType<BattlePassShopButton>(true) : nullptr;
    if (!button) return false;
    button->Open();
    return true;
}

} // namespace Game
