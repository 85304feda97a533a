/*
 * Checks the helpers for buttons, images, rectangles, scroll views and pointer hits on a small UI
 * built under the fixture's root. Layout results are compared with sums worked out by hand from
 * the sizes set here. Pointer tests queue an input event and then step the runtime, since the hit
 * query answers for the pointer state that step has processed.
 */
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"
#include "kit/common/UIExtensions.h"
#include "tests/ui/UiTestUtil.h"

namespace {
using namespace uitest;
using namespace Trellan;
using engine::ui::Image;

class UIExtensions : public UiFixture {};

TEST_F(UIExtensions, ButtonListenersAndAlpha) {
    int clicks = 0;
    Button* button = Make<Button>("b", {100, 100}, {80, 40});
    auto count = [&clicks] { ++clicks; };
    ButtonExtension::AddListener(*button, count);
    // The same callable added twice is kept twice, so a single click counts 2.
    ButtonExtension::AddListener(*button, count);
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 2);

    ButtonExtension::SetAlpha(*button, 1.5f); // not clamped
    EXPECT_EQ(button->gameObject().GetComponent<Image>()->color().a, 1.5f);
    Image* image = Make("i", {0, 0}, {10, 10});
    ImageExtension::SetAlpha(*image, -0.25f);
    EXPECT_EQ(image->color().a, -0.25f);
    // Only alpha changes; the colour channels keep their value.
    EXPECT_EQ(image->color().r, 1.f);

    RectTransform* bare = CreateUIObject("bare", root);
    auto* noImage = bare->gameObject().AddComponent<Button>();
    engine::LogCapture log(engine::LogLevel::Error);
    // A button without an image is reported in the log and does not throw.
    ButtonExtension::SetAlpha(*noImage, 0.5f);
    EXPECT_TRUE(log.Contains("has no image"));
}

TEST_F(UIExtensions, RectSizesAndEdges) {
    RectTransform* panel = CreateUIObject("panel", root);
    panel->Stretch();
    RectTransformExtension::SetWidth(*panel, -40);
    RectTransformExtension::SetHeight(*panel, 7);
    // A negative width on a stretched panel is read back as given, not clamped to 0.
    EXPECT_EQ(RectTransformExtension::GetWidth(*panel), -40);
    EXPECT_EQ(RectTransformExtension::GetHeight(*panel), 7);

    // Stretching again clears the sizes set above, so the edge sums start from a panel that fills
    // its parent.
    panel->Stretch();
    const float parentWidth = root->rect().width, parentHeight = root->rect().height;
    // The calls can nest because each returns the panel. They run from the inside out: left 10,
    // bottom 20, right 30, top 40.
    RectTransformExtension::Top(RectTransformExtension::Right(RectTransformExtension::Bottom(
                                                                  RectTransformExtension::Left(*panel, 10), 20),
                                                              30),
                                40);
    EXPECT_NEAR(panel->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(panel->offsetMin().y, 20, 1e-3f);
    // Right and top are given as positive insets but stored as negative offsets from the parent's
    // far edges.
    EXPECT_NEAR(panel->offsetMax().x, -30, 1e-3f);
    EXPECT_NEAR(panel->offsetMax().y, -40, 1e-3f);
    // Width loses 10 + 30 = 40 and height loses 20 + 40 = 60.
    EXPECT_NEAR(panel->rect().width, parentWidth - 40, 1e-3f);
    EXPECT_NEAR(panel->rect().height, parentHeight - 60, 1e-3f);
}

TEST_F(UIExtensions, SnapPositionIsMinusViewportPlusChildPositions) {
    RectTransform* view = CreateUIObject("scroll", root);
    view->SetSizeDelta({500, 800});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* viewport = CreateUIObject("viewport", view);
    viewport->SetSizeDelta({500, 700});
    viewport->SetAnchoredPosition({0, 30});
    scroll->viewport = viewport;
    RectTransform* content = CreateUIObject("content", viewport);
    // Anchors and pivot tie the content to the top edge, so it grows downwards and row positions
    // are negative in y.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    scroll->content = content;
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = true;
    // Without forced expansion the rows keep their height of 100, on which the expected position
    // depends.
    column->childForceExpandHeight = false;
    auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(CreateUIObject("row" + std::to_string(i), content));
        rows.back()->SetSizeDelta({10, 100});
    }
    // Rows are placed by the layout pass the helper runs first.
    const Vector2 snap = ScrollRectExtension::GetSnapToPositionToBringChildIntoView(*scroll, *rows[3]);
    EXPECT_NEAR(snap.x, 0, 1e-3f);
    // Row 3 has three rows of 100 above it and its centre 50 further down, so its y is -350. With
    // the viewport at 30 the result is -(30 - 350) = 320.
    EXPECT_NEAR(snap.y, -(30 - 350), 1e-3f);
}

TEST_F(UIExtensions, PointerOverUI) {
    Make("blocker", {100, 100}, {100, 100});
    input.PushPointer(PointerPhase::Move, -1, {100, 100});
    // The pushed move is only queued; the step delivers it.
    rt.Step(1.f / 60);
    EXPECT_TRUE(UIUtilities::IsPointerOverUIElement(rt));
    const auto hits = UIUtilities::GetEventSystemRaycastResults(rt);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->name(), "blocker");
    // This overload judges a list already fetched, which saves a second raycast when the hits are
    // needed as well.
    EXPECT_TRUE(UIUtilities::IsPointerOverUIElement(hits));
    input.PushPointer(PointerPhase::Move, -1, {400, 600});
    rt.Step(1.f / 60);
    // At (400, 600) the pointer is off the blocker, so both the direct query and the one on an
    // empty hit list answer false.
    EXPECT_FALSE(UIUtilities::IsPointerOverUIElement(rt));
    EXPECT_FALSE(UIUtilities::IsPointerOverUIElement(UIUtilities::GetEventSystemRaycastResults(rt)));
}

} // namespace
