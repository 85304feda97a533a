/*
 * Exercises scrolling by finger, wheel and code, and the layout groups that place and size
 * children. The scroll tests share a fixture that builds a view with content hanging from its top,
 * so the content's anchored y equals the distance scrolled down, from 0 to the content height
 * minus 800. Layout results are read after a forced rebuild, or after a normal frame and render in
 * the last test. MakeScroll has to run before FillRows, which fills the content object that
 * MakeScroll stores.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "tests/ui/UiTestUtil.h"

namespace uitest {
namespace {

class ScrollAndLayout : public UiFixture {
protected:
    // A 500 x 800 view centred on the screen (y 80..880) with content hanging from its top.
    ScrollRect* MakeScroll(float contentHeight) {
        RectTransform* view = CreateUIObject("view", root);
        view->SetSizeDelta({500, 800});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        auto* scroll = view->gameObject().AddComponent<ScrollRect>();
        content = CreateUIObject("content", view);
        // Anchors and pivot on the top edge make an anchored y of 0 mean "scrolled to the top",
        // and a taller content grows downwards without moving its top. The horizontal stretch
        // gives it the view's width.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, contentHeight});
        scroll->content = content;
        scroll->horizontal = false;
        // Without inertia the content rests where a drag leaves it, so the tests can expect exact
        // positions.
        scroll->inertia = false;
        return scroll;
    }
    // Rows of 100 units stacked by a column that sizes the content to them.
    std::vector<RectTransform*> FillRows(int n) {
        // The column takes over the row widths but leaves each height at 100, because expansion is
        // off. The fitter then sets the content height to the column's preferred height, for
        // instance 20 rows to 2000.
        auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
        column->childControlWidth = true;
        column->childForceExpandHeight = false;
        auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        std::vector<RectTransform*> rows;
        for (int i = 0; i < n; ++i) {
            RectTransform* row = CreateUIObject("row" + std::to_string(i), content);
            row->SetSizeDelta({10, 100});
            rows.push_back(row);
        }
        // Rebuilding now lets callers read positions and heights without waiting for a frame.
        LayoutRebuilder::ForceRebuild(*content);
        return rows;
    }
    RectTransform* content = nullptr;
};

TEST_F(ScrollAndLayout, DraggingIsClampedToTheContentEnds) {
    // The content is 2000 tall in a view of 800, so the scroll range is 1200. Later numbers in
    // this test come from that range.
    ScrollRect* scroll = MakeScroll(2000);
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 n) { changes.push_back(n); });
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "starts at the top";

    finger.Drag({270, 400}, {270, 300}, 5); // pulling down past the top
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    EXPECT_TRUE(changes.empty()) << "a clamped drag moves nothing";

    // Moving the finger up by 400 scrolls down by the same 400. The normalized position counts
    // from the bottom, so it drops from 1 to 1 - 400 / 1200, about 0.667.
    finger.Drag({270, 100}, {270, 500}, 4);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 400.f / 1200, 1e-4f);
    EXPECT_FALSE(changes.empty());

    // The drag asks for 4900 more on top of the 400 already scrolled and has to stop at 1200.
    finger.Drag({270, 100}, {270, 5000}, 4);
    EXPECT_NEAR(content->anchoredPosition().y, 1200, 1e-3f) << "the bottom end meets the view's bottom";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f) << "horizontal scrolling is off";

    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
}

TEST_F(ScrollAndLayout, MouseWheelOverTheViewScrollsItWithinTheClamp) {
    MakeScroll(2000);
    Input& in = rt.Service<Input>();
    // The move has to come before the wheel event, since the pointer's position decides which view
    // receives the scroll.
    in.PushPointer(PointerPhase::Move, -1, {270, 480});
    in.PushScroll({0, -3}); // wheel down: further down the list
    rt.Step(1.f / 60);
    // Three notches move the content by 120, which is 40 per notch. Ten notches back would be 400,
    // far more than the 120 available, hence the clamp.
    EXPECT_NEAR(content->anchoredPosition().y, 120, 1e-3f);
    in.PushScroll({0, 10});
    rt.Step(1.f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f) << "clamped at the top";
    // The content is at 0 again, so a wheel-down that wrongly reached the view would show as 120.
    // The point is below the view, which starts at y 80.
    in.PushPointer(PointerPhase::Move, -1, {20, 20}); // off the view
    in.PushScroll({0, -3});
    rt.Step(1.f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollAndLayout, ContentSmallerThanTheViewStaysAtItsPivotSide) {
    // Content height minus view height is -500 here. That must count as no scroll range at all, so
    // neither direction may move the content.
    MakeScroll(300);
    finger.Drag({270, 500}, {270, 700}, 4);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    finger.Drag({270, 500}, {270, 200}, 4);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollAndLayout, ScrollToBringsAChildIntoViewWithTheLeastMovement) {
    // The initial height of 0 is a placeholder that the fitter replaces in FillRows.
    ScrollRect* scroll = MakeScroll(0);
    std::vector<RectTransform*> rows = FillRows(20);
    // Fatal on failure, because the row offsets expected below make sense only with 2000 units of
    // content.
    ASSERT_NEAR(content->rect().height, 2000, 1e-3f) << "the fitter sizes the content to its rows";

    // A row below the visible part moves only until its lower edge meets the view's: 1600 - 800 =
    // 800. The view then shows 800..1600, which already includes row 12 at 1200..1300.
    scroll->ScrollTo(*rows[15]);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f) << "row 15 (1500..1600 from the top) at the bottom edge";
    Rect view = RectOfC(scroll)->worldRect();
    EXPECT_NEAR(rows[15]->worldRect().yMin(), view.yMin(), 1e-3f);

    scroll->ScrollTo(*rows[12]);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f) << "already visible: nothing moves";

    // Row 2 lies above the visible part, so this time its upper edge, at 200, is aligned with the
    // top of the view.
    scroll->ScrollTo(*rows[2]);
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f) << "row 2 at the top edge";
    EXPECT_NEAR(rows[2]->worldRect().yMax(), view.yMax(), 1e-3f);

    scroll->ScrollTo(*rows[19]);
    EXPECT_NEAR(content->anchoredPosition().y, 1200, 1e-3f);
    EXPECT_EQ(scroll->ContentPositionToShow(*rows[0]), Vector2(0, 0));
}

TEST_F(ScrollAndLayout, ReleasedFlickGlidesOnAndStopsAtTheEnd) {
    ScrollRect* scroll = MakeScroll(2000);
    scroll->inertia = true;
    // The finger travels 300 in three steps, which leaves the content with speed at release and
    // 900 units still to go.
    finger.Drag({270, 100}, {270, 400}, 3);
    float atRelease = content->anchoredPosition().y;
    finger.Hold(5);
    EXPECT_GT(content->anchoredPosition().y, atRelease + 1) << "keeps moving after the release";
    finger.Hold(600);
    EXPECT_LE(content->anchoredPosition().y, 1200 + 1e-3f);
    // The comparison is exact, so the glide has to end at a true zero and not merely decay towards
    // it.
    EXPECT_EQ(scroll->velocity(), Vector2(0)) << "comes to rest";
}

TEST_F(ScrollAndLayout, ColumnPlacesChildrenWithPaddingSpacingAndAlignment) {
    RectTransform* box = CreateUIObject("box", root);
    box->SetAnchorMin(Vector2(0));
    box->SetAnchorMax(Vector2(0));
    box->SetPivot(Vector2(0));
    box->SetSizeDelta({300, 500}); // x 0..300, y 0..500
    auto* column = box->gameObject().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. The first child's upper edge is therefore at 500 - 30
    // = 470 and its lower edge at 420.
    column->padding = {10, 20, 30, 40};
    column->spacing = 5;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    RectTransform* kids[4];
    for (int i = 0; i < 4; ++i) {
        kids[i] = CreateUIObject("kid" + std::to_string(i), box);
        kids[i]->SetSizeDelta({100, 50});
    }
    kids[1]->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    kids[3]->gameObject().SetActive(false);
    // Taken before the rebuild, to show that the layout leaves an ignored child where it was.
    const Rect ignored = kids[1]->worldRect();

    LayoutRebuilder::ForceRebuild(*box);
    EXPECT_EQ(kids[0]->worldRect(), Rect(10, 420, 100, 50)) << "below the top padding";
    EXPECT_EQ(kids[2]->worldRect(), Rect(10, 365, 100, 50)) << "one spacing below, skipping the ignored child";
    EXPECT_EQ(kids[1]->worldRect(), ignored);
    // Width is 100 + 10 + 20. Height is two children of 50, one spacing of 5 and 70 of padding.
    // The ignored and the inactive child add neither size nor spacing.
    EXPECT_EQ(column->preferredSize(), Vector2(130, 175));

    column->childAlignment = TextAnchor::MiddleCenter;
    LayoutRebuilder::ForceRebuild(*box);
    // The padded area is 270 x 430, starting at (10, 40). Horizontally (270 - 100) / 2 + 10 = 95.
    // Vertically the 105 units of children leave 325 spare, so the block begins 162.5 below 470
    // and the first child's lower edge is at 257.5.
    EXPECT_EQ(kids[0]->worldRect(), Rect(95, 257.5f, 100, 50));
    EXPECT_EQ(kids[2]->worldRect(), Rect(95, 202.5f, 100, 50));

    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    LayoutRebuilder::ForceRebuild(*box);
    EXPECT_EQ(kids[0]->worldRect().x, 10);
    EXPECT_EQ(kids[0]->worldRect().width, 270) << "the padded width";
}

TEST_F(ScrollAndLayout, RowSharesSpareWidthAmongFlexibleChildren) {
    RectTransform* box = CreateUIObject("row", root);
    box->SetAnchorMin(Vector2(0));
    box->SetAnchorMax(Vector2(0));
    box->SetPivot(Vector2(0));
    box->SetSizeDelta({400, 100});
    auto* row = box->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = false;
    // Preferred widths and spacing use 200 + 20 of the 400 units. The spare 180 is divided by
    // flexible weight, so the last two cells get 90 each and become 140 wide, while the first
    // keeps 100.
    const float preferred[3] = {100, 50, 50}, flexible[3] = {0, 1, 1};
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = CreateUIObject("cell" + std::to_string(i), box);
        auto* e = kids[i]->gameObject().AddComponent<LayoutElement>();
        e->preferredSize = {preferred[i], -1};
        e->flexibleSize = {flexible[i], -1};
    }
    rt.Step(1.f / 60); // layouts also run on their own before drawing and input
    RenderFrame frame;
    rt.Service<UISystem>().Render(frame);
    EXPECT_EQ(kids[0]->worldRect(), Rect(0, 0, 100, 100));
    EXPECT_EQ(kids[1]->worldRect(), Rect(110, 0, 140, 100));
    EXPECT_EQ(kids[2]->worldRect(), Rect(260, 0, 140, 100));
}

} // namespace
} // namespace uitest
