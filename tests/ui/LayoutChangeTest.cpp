// Layouts run again only where something they read changed, and what reads the laid-out
// rects (drawing, presses) still sees them fresh.
#include <functional>

#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"
#include "tests/ui/UiTestUtil.h"

namespace uitest {
namespace {

// Holds a canvas with two separate layouts, the row's group and the badge's fitter. Tests change
// something, call Pass() and compare how many subtrees were laid out and where the elements ended
// up.
class LayoutChanges : public UiFixture {
protected:
    // The base class is built before this initialiser runs, so the runtime already exists.
    UISystem& ui = rt.Service<UISystem>();
    RenderAssets assets;
    SpriteHandle small, wide;
    // A stretched panel holding a row across the screen's top: a label, an icon sized by
    // its sprite and a flexible spacer. A badge elsewhere sizes itself to its text.
    RectTransform* panel = nullptr;
    RectTransform* row = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    Text* label = nullptr;
    Image* icon = nullptr;
    RectTransform* spacer = nullptr;
    Text* badge = nullptr;

    void SetUp() override {
        ASSERT_EQ(assets.fonts.LoadDefaults(), "");
        // Sized for the larger sprite at four bytes per pixel; the 30 by 20 one uses only the
        // first 2400 bytes.
        const std::vector<uint8_t> pixels(50 * 20 * 4, 255);
        small = assets.sprites.Create(30, 20, pixels.data());
        wide = assets.sprites.Create(50, 20, pixels.data());
        ui.SetAssets(&assets);

        panel = CreateUIObject("panel", root);
        panel->Stretch();
        row = CreateUIObject("row", panel);
        row->SetAnchorMin({0, 1});
        row->SetAnchorMax({1, 1});
        row->SetPivot({0.5f, 1});
        // The width is relative to the stretched anchors: 540 - 40 = 500 units. The height is a
        // plain 100.
        row->SetSizeDelta({-40, 100});
        group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        group->childControlWidth = group->childControlHeight = true;
        // Surplus width then goes only to children that ask for it, which here is the spacer.
        group->childForceExpandWidth = false;
        label = CreateUIObject("label", row)->gameObject().AddComponent<Text>();
        label->fontSize = 40;
        // On a single line the preferred width is the measured width of the text, which the tests
        // compare with.
        label->wrap = false;
        label->SetText("Go");
        icon = CreateUIObject("icon", row)->gameObject().AddComponent<Image>();
        icon->sprite = small;
        spacer = CreateUIObject("spacer", row);
        // A flexible width of 1 claims the surplus, and -1 leaves the height unset.
        spacer->gameObject().AddComponent<LayoutElement>()->flexibleSize = {1, -1};

        RectTransform* b = CreateUIObject("badge", root);
        // The fitter replaces the width of 10 on the first pass. The height of 50 stays until a
        // test turns vertical fitting on.
        b->SetSizeDelta({10, 50});
        badge = b->gameObject().AddComponent<Text>();
        badge->fontSize = 30;
        badge->SetText("7");
        b->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    }

    // Lays out what changed; how many subtrees that took.
    uint64_t Pass() {
        // The counter is a running total, so the work of one pass is the difference around it.
        const uint64_t before = ui.layoutRebuilds();
        ui.RebuildLayouts();
        return ui.layoutRebuilds() - before;
    }
    // Left edge of a child from the row's left edge, and its width, in canvas units.
    float Left(const Component* c) const { return (Of(c).x - row->worldRect().x) / row->worldScale().x; }
    // World rects are in pixels. Dividing by the row's scale gives canvas units, so expectations
    // hold when the canvas is scaled, while a child's own scale still shows.
    float Width(const Component* c) const { return Of(c).width / row->worldScale().x; }
    static Rect Of(const Component* c) { return c->gameObject().GetComponent<RectTransform>()->worldRect(); }
    // Asks the font for the expected width, so no test depends on the metrics of a particular
    // font.
    float Measure(const Text* t) const { return assets.fonts.Get(t->font).Measure(t->text(), t->fontSize).x; }
};

TEST_F(LayoutChanges, AStillCanvasLooksAtNoLayoutWhileWhatMovesStillDraws) {
    EXPECT_EQ(Pass(), 2u) << "the row and the badge, once";
    EXPECT_EQ(Pass(), 0u);
    // Counts layouts that were inspected, even those found to need no work, so it is stricter than
    // the rebuild count.
    const uint64_t lookedAt = ui.layoutsLookedAt();
    const float labelWidth = Measure(label);
    EXPECT_FLOAT_EQ(Width(label), labelWidth);
    // The icon follows the label after one gap of 10.
    EXPECT_FLOAT_EQ(Left(icon), labelWidth + 10);
    EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax()) << "the spacer takes what is left";

    // What no layout reads: an element outside them moving (as a tween moves it), a
    // laid-out child pulsing in scale, a colour.
    Image* arrow = Make("arrow", {100, 100}, {20, 20});
    // The arrow hangs directly under the canvas root, outside the row and the badge.
    EXPECT_EQ(Pass(), 0u) << "nothing laid out holds the new element";
    RenderFrame frame;
    // Each round moves, scales and recolours before drawing, so a render that triggered layout for
    // any of these would raise the counters checked afterwards.
    for (int i = 0; i < 5; ++i) {
        arrow->rectTransform()->SetAnchoredPosition(0, 100 + 10 * float(i));
        icon->transform().SetLocalScale(Vector3(1 + 0.1f * float(i)));
        label->SetColor(Color(1, 1, 1, 0.5f + 0.1f * float(i)));
        frame.Clear();
        ui.Render(frame);
        rt.Step(1.f / 60);
        ASSERT_FALSE(frame.ui.empty());
        // The arrow was made last and is drawn last. It is 20 wide around x 100, so its left edge
        // starts at 90 and moves 10 per round.
        EXPECT_FLOAT_EQ(frame.ui.back().rect.x, 90 + 10 * float(i)) << "drawn where it stands this frame";
    }
    EXPECT_EQ(Pass(), 0u);
    EXPECT_EQ(ui.layoutsLookedAt(), lookedAt) << "no group or fitter was even looked at";
    // The loop leaves the icon at 1.4 times its size, which would shift its world edge, so the
    // scale is reset before measuring.
    icon->transform().SetLocalScale(Vector3(1));
    EXPECT_FLOAT_EQ(Left(icon), labelWidth + 10);
}

// One table of changes applied to the same row in turn. Each case starts from what the earlier
// ones left behind, such as the spacing of 20, so the order of the entries matters.
TEST_F(LayoutChanges, EachKindOfChangeLaysOutAgainWhereItHappened) {
    // The first layout is done here, so that the first case counts only its own change.
    ASSERT_EQ(Pass(), 2u);
    // Filled in by one case and used by later ones, so the lambdas capture these pointers by
    // reference.
    RectTransform* extra = nullptr;
    RectTransform* bare = nullptr;
    LayoutElement* iconSize = nullptr;
    RectTransform* inner = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        uint64_t subtrees; // laid out by the next pass
        std::function<void()> check;
    };
    // A change inside the row or the badge counts 1. One that reaches the whole canvas, such as
    // screen size, scale or assets, counts 2. Setting an equal value, or touching a group that is
    // disabled, counts 0.
    const Case cases[] = {
        {"a group's setting", [&] { group->spacing = 20; }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(icon), Measure(label) + 20); }},
        {"the same value set again", [&] { group->spacing = 20; }, 0, [] {}},
        {"a group's padding", [&] { group->padding = RectOffset{5, 0, 0, 0}; }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(label), 5); }},
        {"a child's pivot", [&] { label->rectTransform()->SetPivot({0, 0.5f}); }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(label), 5) << "placed by its edge, whatever its pivot"; }},
        {"a child's anchors", [&] { label->rectTransform()->SetAnchors(Vector2(0), Vector2(1)); }, 1,
         [&] { EXPECT_FLOAT_EQ(Width(label), Measure(label)) << "put back under the group's control"; }},
        {"a child left out of the layout",
         [&] { label->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true; }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(icon), 5); }},
        {"left in again", [&] { label->gameObject().GetComponent<LayoutElement>()->ignoreLayout = false; }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(icon), 5 + Measure(label) + 20); }},
        {"a child's graphic switched off", [&] { label->SetEnabled(false); }, 1,
         [&] { EXPECT_FLOAT_EQ(Width(label), 0) << "a controlled child with nothing to size it"; }},
        {"switched on again", [&] { label->SetEnabled(true); }, 1,
         [&] { EXPECT_FLOAT_EQ(Width(label), Measure(label)); }},
        {"a group's alignment, nothing left to align", [&] { group->childAlignment = TextAnchor::UpperRight; }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(label), 5) << "the spacer takes the surplus"; }},
        {"the padding back", [&] { group->padding = RectOffset{}; }, 1, [&] { EXPECT_FLOAT_EQ(Left(label), 0); }},
        {"an element added to a child",
         [&] {
             // Kept for the next two cases. Its 80 overrides the sprite's width of 30, which
             // returns once the element is disabled.
             iconSize = icon->gameObject().AddComponent<LayoutElement>();
             iconSize->preferredSize = {80, -1};
         },
         1, [&] { EXPECT_FLOAT_EQ(Width(icon), 80); }},
        {"an element's value", [&] { iconSize->preferredSize = {70, -1}; }, 1, [&] { EXPECT_FLOAT_EQ(Width(icon), 70); }},
        {"an element disabled", [&] { iconSize->SetEnabled(false); }, 1, [&] { EXPECT_FLOAT_EQ(Width(icon), 30); }},
        {"a text", [&] { label->SetText("Go further"); }, 1,
         [&] {
             EXPECT_FLOAT_EQ(Width(label), Measure(label));
             // The wider label pushes the icon along; the padding is back to zero by now, so only
             // the gap of 20 is added.
             EXPECT_FLOAT_EQ(Left(icon), Measure(label) + 20);
         }},
        {"a text's size", [&] { label->fontSize = 20; }, 1, [&] { EXPECT_FLOAT_EQ(Width(label), Measure(label)); }},
        {"a sprite", [&] { icon->sprite = wide; }, 1, [&] { EXPECT_FLOAT_EQ(Width(icon), 50); }},
        {"a child added",
         [&] {
             // New children go to the end, so this one stands to the right of the spacer.
             extra = CreateUIObject("extra", row);
             extra->gameObject().AddComponent<LayoutElement>()->preferredSize = {40, -1};
         },
         1,
         [&] {
             EXPECT_FLOAT_EQ(Width(extra), 40);
             // The spacer gives up 40 and one gap, which keeps the last child against the row's
             // right edge.
             EXPECT_FLOAT_EQ(Of(extra).xMax(), row->worldRect().xMax());
         }},
        {"a child moved to the front", [&] { extra->transform().SetAsFirstSibling(); }, 1,
         [&] {
             EXPECT_FLOAT_EQ(Left(extra), 0);
             // The extra child's 40 plus the gap of 20.
             EXPECT_FLOAT_EQ(Left(label), 60);
         }},
        {"a child deactivated", [&] { extra->gameObject().SetActive(false); }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(label), 0); }},
        {"a child activated", [&] { extra->gameObject().SetActive(true); }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(label), 60); }},
        {"a child destroyed",
         [&] {
             engine::Destroy(&extra->gameObject());
             // Until this frame ends the child is still in the row, and the pass would find it
             // there.
             rt.Step(1.f / 60); // gone at the frame's end
             // The object has been freed, so the pointer is cleared.
             extra = nullptr;
         },
         1, [&] { EXPECT_FLOAT_EQ(Left(label), 0); }},
        {"a child taken out", [&] { icon->transform().SetParent(&root->transform(), false); }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(spacer), Measure(label) + 20); }},
        {"and put back",
         [&] {
             icon->transform().SetParent(&row->transform(), false);
             // Reparenting puts the icon last, so it is moved back between the label and the
             // spacer.
             icon->transform().SetSiblingIndex(1);
         },
         1, [&] { EXPECT_FLOAT_EQ(Left(icon), Measure(label) + 20); }},
        {"a bare child added (no parts of its own to tell)", [&] { bare = CreateUIObject("bare", row); }, 1,
         [&] { EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax() - 20) << "one more gap"; }},
        {"the bare child deactivated", [&] { bare->gameObject().SetActive(false); }, 1,
         [&] { EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax()); }},
        {"the group's own rect", [&] { row->SetSizeDelta(1, 140); }, 1,
         [&] { EXPECT_FLOAT_EQ(Of(label).height, 140); }},
        {"an ancestor's rect", [&] { panel->Stretch({20, 0}, {20, 0}); }, 1,
         [&] {
             // The panel loses 20 on each side of 540, leaving 500, and the row is 40 narrower
             // than that.
             EXPECT_FLOAT_EQ(row->worldRect().width, 460);
             EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax());
         }},
        {"the screen's size", [&] { rt.Service<Screen>().SetResolution(600, 960); }, 2,
         [&] { EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax()); }},
        {"the canvas scale",
         [&] {
             auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
             // The screen is 600 wide by now, after the case before.
             scaler->referenceResolution = {1200, 960}; // half a pixel per unit
         },
         2,
         [&] {
             // In canvas units: 1200, less 40 for the panel's margins and 40 for the row's.
             EXPECT_FLOAT_EQ(row->rect().width, 1200 - 80);
             EXPECT_FLOAT_EQ(Of(spacer).xMax(), row->worldRect().xMax());
         }},
        {"the canvas scaler's reference", [&] { canvas->gameObject().GetComponent<CanvasScaler>()->referenceResolution = {600, 960}; },
         2, [&] { EXPECT_FLOAT_EQ(row->rect().width, 600 - 80); }},
        {"the assets the sizes come from", [&] { ui.SetAssets(nullptr); }, 2,
         [&] { EXPECT_FLOAT_EQ(Width(label), 0) << "no fonts: texts have no size"; }},
        {"the assets back", [&] { ui.SetAssets(&assets); }, 2, [&] { EXPECT_FLOAT_EQ(Width(label), Measure(label)); }},
        {"a fitted text", [&] { badge->SetText("777"); }, 1,
         [&] { EXPECT_FLOAT_EQ(badge->rectTransform()->rect().width, Measure(badge)); }},
        {"a fitter's mode",
         [&] { badge->gameObject().GetComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize; }, 1,
         [&] { EXPECT_LT(badge->rectTransform()->rect().height, 50); }},
        {"a laid-out value written over", [&] {
             RectTransform* r = icon->rectTransform();
             // Moves the icon 33 off the place the group gave it. Writing to a value the group
             // controls counts as a change, so the next pass puts it back.
             r->SetAnchoredPosition(0, r->anchoredPosition().x + 33);
         }, 1,
         [&] { EXPECT_FLOAT_EQ(Left(icon), Measure(label) + 20) << "put back, as every pass did"; }},
        {"a group made inside a child",
         [&] {
             // The spacer stops claiming the surplus, so its width can come only from the group
             // added next.
             spacer->gameObject().GetComponent<LayoutElement>()->flexibleSize = Vector2(-1);
             auto* column = spacer->gameObject().AddComponent<VerticalLayoutGroup>();
             column->childControlWidth = true;
             // Keeps the column from stretching its child, so the widths checked are those the
             // child asks for.
             column->childForceExpandWidth = false;
             inner = CreateUIObject("inner", spacer);
             // This minimum of 300 passes up through the column to the outer row in a single pass.
             inner->gameObject().AddComponent<LayoutElement>()->minSize = {300, -1};
         },
         1, [&] { EXPECT_FLOAT_EQ(Width(spacer), 300) << "as wide as what it holds"; }},
        {"a change deep in a nested group, laid out once from the outer one",
         [&] { inner->gameObject().GetComponent<LayoutElement>()->minSize = {320, -1}; }, 1,
         [&] {
             // Both levels depend on the inner minimum, yet the count is 1, because the outer
             // group lays out the nested one as part of its own subtree.
             EXPECT_FLOAT_EQ(Width(spacer), 320);
             EXPECT_FLOAT_EQ(Width(inner), 320);
         }},
        {"the group disabled: nothing is laid out", [&] { group->SetEnabled(false); }, 0, [] {}},
        {"a disabled group's child changed", [&] { label->SetText("Stop"); }, 0,
         [&] { EXPECT_NE(Width(label), Measure(label)); }},
        {"the group enabled again", [&] { group->SetEnabled(true); }, 1,
         [&] { EXPECT_FLOAT_EQ(Width(label), Measure(label)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(Pass(), c.subtrees);
        // Checked before the second pass, so the rects are the work of exactly one pass.
        c.check();
        EXPECT_EQ(Pass(), 0u) << "settled after one pass";
    }
}

TEST_F(LayoutChanges, ACanvasSwitchedOffWaitsAndCatchesUpWhenBack) {
    ASSERT_EQ(Pass(), 2u);
    // A disabled canvas keeps its changes pending: no layout runs and the label keeps its old
    // width.
    canvas->SetEnabled(false);
    label->SetText("Later");
    EXPECT_EQ(Pass(), 0u);
    EXPECT_NE(Width(label), Measure(label));
    canvas->SetEnabled(true);
    // The badge is laid out as well although nothing about it changed, because enabling the canvas
    // renews everything on it.
    EXPECT_EQ(Pass(), 2u) << "both of its layouts, as when it was first shown";
    EXPECT_FLOAT_EQ(Width(label), Measure(label));
}

TEST_F(LayoutChanges, APressLandsOnTheChildWhereItsChangedLayoutPutsIt) {
    int clicks = 0;
    // The position given here does not last; the row's group places the button on the next pass.
    Button* button = MakeButton("button", {0, 0}, {30, 30}, &clicks, row);
    button->gameObject().AddComponent<LayoutElement>()->preferredSize = {30, -1};
    button->transform().SetSiblingIndex(1); // between the label and the icon
    // Settles the row, so the rect saved next is where the button really stands.
    Pass();
    const Rect before = Of(button);
    // One gap lies before the button and grows from 10 to 60. At 30 wide, the button clears its
    // old centre completely.
    group->spacing = 60; // the button moves 50 to the right, clear of where it was
    // No Pass() comes in between on purpose: the tap itself has to bring the layout up to date
    // before looking for what it hits.
    finger.Tap(before.center());
    EXPECT_EQ(clicks, 0) << "laid out before the press was tested";
    // The canvas is unscaled here, so 50 units are 50 pixels and this is the new centre.
    finger.Tap(before.center() + Vector2(50, 0));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace uitest
