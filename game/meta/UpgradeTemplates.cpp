// The upgrade button's template, the kinds' icons and the row under the main canvas.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/MadeSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "game/meta/SkipIts.h"
#include "game/meta/Upgrades.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/GunHandsTemplate.h"
#include "kit/ui/TabsUI.h"
#include "kit/ui/UIPanel.h"

namespace Game {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image; // engine::Image is the pixel buffer
using Button = engine::ui::Button;

namespace {

constexpr unsigned kCard = 0x222a44, kGreen = 0x3ad06a, kOrange = 0xf08a1c, kGold = 0xf5c518;

// Sliced drawing keeps the rounded corners at their own size while the middle stretches to the
// size asked for.
Image* Rounded(const char* name, RectTransform* parent, Vector2 pos, Vector2 size, Color color) {
    auto* img = CreateUI<Image>(name, parent, pos, size);
    img->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    img->type = Image::Type::Sliced;
    img->SetColor(color);
    return img;
}

Text* Label(const char* name, RectTransform* parent, Vector2 pos, Vector2 size, const char* text, float fontSize) {
    auto* t = CreateUI<Text>(name, parent, pos, size);
    t->SetText(text);
    t->fontSize = fontSize;
    // Text must not catch taps, or it would take them from the button it lies on.
    t->raycastTarget = false;
    return t;
}

RectTransform* RectOf(Component* c) { return c->gameObject().GetComponent<RectTransform>(); }

// Builds one button as root, container and card, and fills the fields UpgradeButton works through.
// The row's layout places the root; OpenUpgradeButton shifts the container inside it, which is why
// the visible parts hang under the container and not the root. Texts and icon are placeholders
// until SetUpgradeData and Start fill them.
GameObject* BuildButton(Scene&, Transform* parent) {
    RectTransform* root = CreateUIObject("UpgradeButton", parent);
    root->SetSizeDelta({300, 380});
    auto* group = root->gameObject().AddComponent<CanvasGroup>();
    auto* button = root->gameObject().AddComponent<UpgradeButton>();
    button->_canvasGroup = group;

    RectTransform* container = CreateUIObject("Container", root);
    container->SetSizeDelta({280, 360});
    button->_container = container;

    // Larger than the card by 20 each way, so a rim of 10 shows around it.
    Image* outline = Rounded("Outline", container, {0, 0}, {300, 380}, Color::Hex(kGold));
    // Replaces the filled sprite set by Rounded; the sliced type stays and suits the frame's
    // border.
    outline->sprite = UpgradeFrame(outline->runtime());
    outline->raycastTarget = false;
    Color clear = outline->color();
    // Starts transparent but keeps the gold, because SetOutlines later changes nothing but the
    // alpha.
    clear.a = 0;
    outline->SetColor(clear);
    button->_outline = outline;

    Image* card = Rounded("Card", container, {0, 0}, {280, 360}, Color::Hex(kCard));
    // The button sits on the card's image, which still takes raycasts; the outline, icon, pill and
    // labels have theirs turned off so a tap anywhere on the card reaches it.
    button->_button = card->gameObject().AddComponent<Button>();
    RectTransform* cr = RectOf(card);
    button->_titleText = Label("Title", cr, {0, 138}, {260, 64}, "", 40);
    button->_titleText->bestFit = true;
    button->_titleText->bestFitMin = 24;
    button->_titleText->bestFitMax = 40;
    button->_iconImage = CreateUI<Image>("Icon", cr, {0, 40}, {120, 120});
    button->_iconImage->preserveAspect = true;
    button->_iconImage->raycastTarget = false;
    button->_levelText = Label("Level", cr, {0, -55}, {260, 56}, "Lv 1", 38);
    button->_levelText->SetColor(Color(0.8f, 0.85f, 1.f, 1.f));

    Image* pill = Rounded("PricePill", cr, {0, -125}, {240, 86}, Color::Hex(kGreen));
    pill->raycastTarget = false;
    RectTransform* pr = RectOf(pill);
    auto* coin = CreateUI<Image>("MoneyIcon", pr, {-82, 0}, {54, 54});
    coin->sprite = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    coin->SetColor(Color::Hex(kGold));
    coin->raycastTarget = false;
    button->_moneyIcon = &coin->gameObject();
    button->_priceText = Label("Price", pr, {24, 0}, {170, 86}, "0", 46);

    // Over the price while an unaffordable upgrade can be taken with a skip-it.
    Image* ad = Rounded("AdButton", cr, {0, -125}, {240, 86}, Color::Hex(kOrange));
    // A second button with its own click, since CheckButton makes the card's button not
    // interactable when the price is too high.
    button->_adButton = ad->gameObject().AddComponent<Button>();
    RectTransform* ar = RectOf(ad);
    auto* ticket = CreateUI<Image>("SkipItIcon", ar, {-70, 0}, {76, 56});
    ticket->preserveAspect = true;
    ticket->raycastTarget = false;
    Text* use = Label("Use", ar, {30, 0}, {140, 86}, "USE", 46);
    auto* updater = ad->gameObject().AddComponent<SkipItsButtonUpdater>();
    updater->_image = ticket;
    updater->_text = use;
    // Points at the whole ad button, not just its ticket, so ShowAdIcon shows and hides the button
    // with it.
    button->_adIcon = &ad->gameObject();
    // Hidden until CheckButton finds that a rewarded upgrade is on offer.
    ad->gameObject().SetActive(false);

    // Over the card's top edge, between the level-end banner and the row.
    EvolveIncrement* rates = BuildEvolveRatePanel(container, {0, 228});
    button->_ratePanel = &rates->gameObject();
    // SetUpgradeData turns this on for the Evolve kind alone.
    button->_ratePanel->SetActive(false);
    return &root->gameObject();
}

} // namespace

Prefab UpgradeButtonTemplate() { return Prefab{"UpgradeButton", &BuildButton}; }

namespace {
// The shape is captured by value because the pixels are drawn later, when this call's arguments
// are gone.
template <class Distance>
SpriteHandle AddIcon(Graphics& g, Distance distance) {
    constexpr int kIconSize = 128;
    return g.assets().sprites.AddDrawn(kIconSize, kIconSize,
                                       [distance] { return SpriteLibrary::FromDistance(kIconSize, distance); });
}

// Shapes are signed distances, negative inside: min joins two shapes, max keeps their overlap. A
// name not listed, an empty one included, ends at the burst at the bottom, so there is always a
// sprite.
SpriteHandle DrawUpgradeIcon(Graphics& g, const std::string& name) {
    if (name == "Range")
        return AddIcon(g, [](float x, float y) {
            const float r = sdf::Length(x - 0.5f, y - 0.5f);
            // A dot of radius 0.1 and two rings, 0.22 to 0.3 and 0.4 to 0.48. At r = 0.25 the
            // terms are 0.15, -0.03 and 0.15; the smallest is negative, so the point lies in the
            // inner ring.
            return std::min({r - 0.1f, std::max(0.22f - r, r - 0.3f), std::max(0.4f - r, r - 0.48f)});
        });
    if (name == "Capacity") return AddIcon(g, [](float x, float y) { return sdf::Gear(x, y, 8, 0.48f, 0.38f, 0.15f); });
    if (name == "Evolve")
        return AddIcon(g, [](float x, float y) { // an arrow up
            // The head's base and the shaft's top share y = 0.5, so the two join without a gap.
            return std::min(sdf::Triangle(x, y, 0.095f, 0.5f, 0.905f, 0.5f, 0.5f, 0.95f),
                            sdf::Box(x, y, 0.36f, 0.05f, 0.64f, 0.5f));
        });
    if (name == "Income")
        return AddIcon(g, [](float x, float y) {
            const float r = sdf::Length(x - 0.5f, y - 0.5f);
            // A disc of radius 0.47 that keeps only its rim beyond 0.38 and an upright bar. At the
            // centre the bar gives -0.05, so it is filled; at r = 0.2 beside the bar both inner
            // terms are positive, so it is empty.
            return std::max(r - 0.47f, std::min(0.38f - r, sdf::Box(x, y, 0.45f, 0.18f, 0.55f, 0.82f)));
        });
    if (name == "FireRate")
        return AddIcon(g, [](float x, float y) { // a bolt: two bars stepping across in the middle
            return std::min(sdf::SlantedBar(x, y, 0.5f, 0.96f, 0.87f, -0.5f, 0.13f),
                            sdf::SlantedBar(x, y, 0.04f, 0.5f, 0.63f, -0.5f, 0.13f));
        });
    return AddIcon(g, [](float x, float y) { // a five-pointed burst
        // The quarter turn puts angle zero straight up, so one of the five points faces upward.
        const float dx = x - 0.5f, dy = y - 0.5f, a = sdf::Atan2(dy, dx) - sdf::kPi / 2;
        // The radius swings from 0.2 between the points to 0.48 at their tips. The last argument
        // is that radius's slope over the angle, 0.14 times -5 sin(5a); change it together with
        // the 0.14 or the 5.
        return sdf::Polar(sdf::Length(dx, dy), 0.2f + 0.14f * (1 + std::cos(5.f * a)), -0.7f * std::sin(5.f * a));
    });
}
} // namespace

// A rounded frame, 9-sliced: only its edge is drawn, so a dimmed card never shows it through.
SpriteHandle UpgradeFrame(Runtime& runtime) {
    return runtime.Service<MadeSprites>().Get("UpgradeFrame", [](Graphics& g) {
        // The border has to be at least the corner radius, 24 against 20 here, or slicing would
        // stretch part of the curve.
        constexpr int kSize = 64, kBorder = 24;
        constexpr float kOuterR = 20, kWidth = 7, kPx = 1.f / kSize;
        return g.assets().sprites.AddDrawn(kSize, kSize, [] {
            return SpriteLibrary::FromDistance(kSize, [](float x, float y) {
                const float outer = sdf::RoundedSquare(x, y, 0.5f, kOuterR * kPx);
                // The inner edge lies 7 pixels in and its corner radius shrinks by the same 7, to
                // 13, which keeps the band equally wide around the corners.
                const float inner = sdf::RoundedSquare(x, y, 0.5f - kWidth * kPx, (kOuterR - kWidth) * kPx);
                return std::max(outer, -inner);
            });
        }, kBorder);
    });
}

SpriteHandle UpgradeIcon(Runtime& runtime, const std::string& name) {
    // Made once per runtime and name; the pixels are drawn when it is first shown.
    return runtime.Service<MadeSprites>().Get("UpgradeIcon." + name,
                                              [&name](Graphics& g) { return DrawUpgradeIcon(g, name); });
}

// Returns null when the scene has no "UICanvasMain" or it lacks a RectTransform. The fields set on
// the row below, above all the template, must be in place before its Awake runs, because Awake
// creates the buttons and makes none without a template.
UpgradeCanvasMain* BuildUpgradeRow(Scene& scene) {
    GameObject* canvas = scene.Find("UICanvasMain");
    RectTransform* root = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    if (!root) return nullptr;
    RectTransform* area = CreateUIObject("UpgradeCanvas", root);
    area->Stretch();
    area->gameObject().AddComponent<Trellan::SafeAreaAdjuster>();
    // Over the panels (the start panel takes taps anywhere), under the header and the popups.
    int index = root->transform().childCount() - 1;
    for (int i = 0; i < root->transform().childCount(); ++i)
        if (root->transform().GetChild(i)->gameObject().GetComponent<Trellan::UIHeader>()) {
            index = i;
            break;
        }
    // The area was appended last, so taking the header's index pushes the header and what follows
    // one place up. With panel, header, popup and area, the area moves from 3 to 1 and the header
    // to 2. Without a header it stays last.
    area->transform().SetSiblingIndex(index);

    RectTransform* row = CreateUIObject("UpgradeCanvasMain", area);
    row->SetAnchorMin({0, 0.5f});
    row->SetAnchorMax({1, 0.5f});
    // The anchors span the parent's full width, so -40 means 40 narrower than the parent; the
    // height is a plain 380.
    row->SetSizeDelta({-40, 380});
    auto* layout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = true;
    layout->spacing = 20;
    auto* main = row->gameObject().AddComponent<UpgradeCanvasMain>();
    main->_layout = layout;
    main->_rect = row;
    main->_buttonTemplate = UpgradeButtonTemplate();

    if (auto* completed = scene.FindObjectOfType<Trellan::UICompleted>(true)) {
        // The panel keeps the listener, which may outlive the row; the Ref lets it find the row
        // gone and do nothing.
        Ref<UpgradeCanvasMain> ref(main);
        completed->AddFinalPanelListener([ref] {
            if (UpgradeCanvasMain* m = ref.Get()) m->ShowForLevelEnd();
        });
    }
    return main;
}

} // namespace Game
