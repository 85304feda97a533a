/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle on the screen, and how a CanvasScaler changes that result. The tests build objects
 * under the fixture's canvas root, set their fields, then read back world rects, local positions
 * and scale factors and compare them with numbers worked out by hand. World rects are in screen
 * pixels with y pointing up, while size deltas and offsets are in canvas units, so the two differ
 * once a scaler or a scaled parent is present. Most checks read straight after a setter, with no
 * frame step between, so the values must be current at once.
 */
#include <cmath>
#include <functional>

#include "tests/ui/UiTestUtil.h"

namespace uitest {
namespace {

// Compares the four numbers one by one with a small tolerance, since anchor fractions and scales
// leave rounding errors that an exact comparison would reject. The checks are non-fatal, so one
// run reports each wrong side together with the case name.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// One row of inputs and the expected outcome. On each axis the size is the anchor span times the
// parent size plus sizeDelta, and the pivot point lies at the pivot's fraction of the anchor span,
// moved by anchoredPosition. For "horizontal band" the width is 540 - 40 = 500, the pivot sits at
// x 270 and y 480 + 30 = 510, so the lower-left corner is (270 - 250, 510).
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect world; // on the 540 x 960 canvas
};

class RectTransformPlacement : public UiFixture {};

TEST_F(RectTransformPlacement, AnchorsPivotAndSizeGiveTheWorldRect) {
    const PlacementCase cases[] = {
        {"corner anchor, centred pivot", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 200}, {50, 40}, {75, 180, 50, 40}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 520, 920}},
        {"top-right pinned", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {430, 900, 100, 50}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 30}, {-40, 100}, {20, 510, 500, 100}},
        {"pivot at lower-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {270, 480, 100, 100}},
    };
    for (const PlacementCase& c : cases) {
        RectTransform* r = CreateUIObject(c.name, root);
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.anchoredPosition);
        r->SetSizeDelta(c.sizeDelta);
        ExpectRect(r->worldRect(), c.world, c.name);
        // The local rect has the same width as the world rect here because nothing above the
        // object is scaled.
        EXPECT_NEAR(r->rect().width, c.world.width, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformPlacement, ChildrenFollowTheParentRectAndItsScale) {
    RectTransform* parent = CreateUIObject("parent", root);
    parent->SetAnchorMin(Vector2(0));
    parent->SetAnchorMax(Vector2(0));
    parent->SetPivot(Vector2(0));
    parent->SetAnchoredPosition({100, 100});
    parent->SetSizeDelta({200, 200});
    RectTransform* child = CreateUIObject("child", parent);
    // The parent covers 100..300 on both axes, so anchors from 0.5 to 1 span 200..300. With a zero
    // size delta the child fills exactly that span.
    child->SetAnchors({0.5f, 0.5f}, {1, 1});
    child->SetSizeDelta(Vector2(0));
    ExpectRect(child->worldRect(), {200, 200, 100, 100}, "upper-right quarter");
    // The child's centred pivot is at (250, 250) on the screen and the parent's pivot at (100,
    // 100), which leaves (150, 150). The parent's own value follows in the same way: (100, 100)
    // minus the canvas centre (270, 480).
    EXPECT_EQ(child->localPosition(), Vector2(150, 150)) << "from the parent's pivot";
    EXPECT_EQ(parent->localPosition(), Vector2(-170, -380)) << "the canvas pivot is the screen centre";

    // A plain object in between passes the parent rect through.
    GameObject* plain = CreateObject("plain", &parent->transform());
    // The plain object has no rect of its own, so stretching must resolve against the nearest rect
    // above it, the 200 x 200 parent.
    RectTransform* grandchild = CreateUIObject("grandchild", &plain->transform());
    grandchild->Stretch();
    ExpectRect(grandchild->worldRect(), {100, 100, 200, 200}, "through a plain object");

    // Scale acts about the pivot (the parent's lower-left corner here).
    parent->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Halving about (100, 100) brings the child's near corner from 200 to 150 and its size from
    // 100 to 50.
    ExpectRect(child->worldRect(), {150, 150, 50, 50}, "scaled parent");
    EXPECT_EQ(child->worldScale(), Vector2(0.5f));
    EXPECT_EQ(child->localPosition(), Vector2(150, 150)) << "in the parent's own units";
    // The screen distance of 25 from the pivot is divided by the world scale of 0.5, giving 50
    // local units. LocalToScreen is the inverse: 175 - 50 * 0.5 = 150.
    EXPECT_EQ(child->ScreenToLocal({200, 200}), Vector2(50, 50)) << "from the child's pivot at (175, 175)";
    EXPECT_EQ(child->LocalToScreen({-50, -50}), Vector2(150, 150));
    EXPECT_TRUE(child->ContainsScreenPoint({199, 199}));
    EXPECT_FALSE(child->ContainsScreenPoint({201, 199}));
    std::array<Vector3, 4> corners;
    child->GetWorldCorners(corners);
    // The corners run clockwise from the lower left: lower left, upper left, upper right, lower
    // right. Code that indexes the array depends on this order.
    EXPECT_EQ(corners[0], Vector3(150, 150, 0));
    EXPECT_EQ(corners[1], Vector3(150, 200, 0));
    EXPECT_EQ(corners[2], Vector3(200, 200, 0));
    EXPECT_EQ(corners[3], Vector3(200, 150, 0));
}

TEST_F(RectTransformPlacement, OffsetsMoveSingleEdges) {
    RectTransform* r = CreateUIObject("panel", root);
    // An off-centre pivot makes sure that the edge setters compensate for it. A setter that
    // changed only the size would shift both edges.
    r->SetPivot({0.25f, 0.75f});
    // The arguments are positive insets from each side, but offsetMax is measured from the upper
    // anchor towards the upper right, so an inset of 30 reads back as -30.
    r->Stretch({10, 20}, {30, 40});
    ExpectRect(r->worldRect(), {10, 20, 500, 900}, "stretched with insets");
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(r->offsetMax(), Vector2(-30, -40));
    r->SetOffsetMax({0, 0});
    ExpectRect(r->worldRect(), {10, 20, 530, 940}, "upper-right edge moved");
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20)) << "the other edge stays";
    // Axis 1 is vertical. The anchors still span the full 960 units, so the size delta has to
    // become 100 - 960 = -860 for the height to come out as 100.
    r->SetSizeWithCurrentAnchors(1, 100);
    EXPECT_NEAR(r->rect().height, 100, 1e-3f);
}

struct ScalerCase {
    Vector2 screen;
    float match;
    float scale;
};

// Match 0 uses the width ratio and 1 the height ratio. A value between them blends the ratios
// geometrically: for 1080 x 2400 they are 1 and 1.25, and 0.5 gives sqrt(1.25), about 1.118, where
// a plain average would give 1.125.
TEST_F(RectTransformPlacement, ScalerMatchesWidthHeightOrABlend) {
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    RectTransform* full = CreateUIObject("full", root);
    full->Stretch();
    RectTransform* box = CreateUIObject("box", root);
    box->SetSizeDelta({100, 100});
    const ScalerCase cases[] = {
        {{540, 960}, 0, 0.5f},        {{540, 960}, 1, 0.5f},
        {{1080, 2400}, 0, 1.f},       {{1080, 2400}, 1, 1.25f},
        {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
        {{1536, 2048}, 0, 1536.f / 1080}, {{1536, 2048}, 1, 2048.f / 1920},
    };
    // One scaler and one set of objects serve all cases, so each pass also checks that a new
    // resolution or match value replaces the previous result.
    for (const ScalerCase& c : cases) {
        rt.Service<Screen>().SetResolution(int(c.screen.x), int(c.screen.y));
        scaler->matchWidthOrHeight = c.match;
        std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) +
                           " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
        // A stretched rect covers the whole screen in pixels at any scale, while the root's size
        // in units is the screen divided by the scale: 1536 / 1.4222 gives 1080.
        ExpectRect(full->worldRect(), {0, 0, c.screen.x, c.screen.y}, what);
        EXPECT_NEAR(box->worldRect().width, 100 * c.scale, 1e-3f) << what;
        EXPECT_NEAR(root->rect().width, c.screen.x / c.scale, 1e-2f) << what;
    }
}

TEST_F(RectTransformPlacement, TheCanvasScaleFollowsItsScalerComingAndGoing) {
    // 540 x 960 against a reference of 1080 x 1920 is 0.5; against 270 x 480, 2.
    CanvasScaler* first = nullptr;
    CanvasScaler* second = nullptr;
    // Creates a scaler and hands it back, so that later steps can disable or destroy that
    // particular one.
    auto add = [this](Vector2 reference) {
        auto* s = canvas->gameObject().AddComponent<CanvasScaler>();
        s->referenceResolution = reference;
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        float scale;
    };
    // The steps run in order and build on each other. The lambdas capture the two pointers by
    // reference because these are still null when the table is built.
    const Step steps[] = {
        {"no scaler", [] {}, 1.f},
        {"a scaler added", [&] { first = add({1080, 1920}); }, 0.5f},
        {"disabled", [&] { first->SetEnabled(false); }, 1.f},
        {"enabled again", [&] { first->SetEnabled(true); }, 0.5f},
        {"a second scaler: the first still counts", [&] { second = add({270, 480}); }, 0.5f},
        {"the first destroyed, before the frame ends", [&] { Destroy(first); }, 2.f},
        {"and after", [&] { rt.Step(1.f / 60); }, 2.f},
        {"the second destroyed", [&] {
             Destroy(second);
             rt.Step(1.f / 60);
         }, 1.f},
    };
    RectTransform* box = CreateUIObject("box", root);
    box->SetSizeDelta({100, 100});
    for (const Step& step : steps) {
        step.act();
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), step.scale) << step.what;
        EXPECT_NEAR(box->worldRect().width, 100 * step.scale, 1e-3f) << step.what;
    }
}

// Anchors are fractions of the screen, so the canvas scale cancels out. Here the scale is 2400 /
// 1280 = 1.875, and the lower edge is 80 / 2400 of the height, which is still 80 pixels.
TEST_F(RectTransformPlacement, AnchorsFromTheSafeAreaCoverItOnAnyCanvasScale) {
    Screen& screen = rt.Service<Screen>();
    screen.SetResolution(1080, 2400);
    screen.SetSafeArea({0, 80, 1080, 2220});
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 1;

    Rect safe = Screen::safeArea();
    RectTransform* panel = CreateUIObject("safe", root);
    const float w = float(Screen::width()), h = float(Screen::height());
    panel->SetAnchorMin({safe.x / w, safe.y / h});
    panel->SetAnchorMax({safe.xMax() / w, safe.yMax() / h});
    panel->SetSizeDelta(Vector2(0));
    EXPECT_NEAR(panel->anchorMin().y, 0.03333f, 1e-4f);
    // The upper edge of the area is at 80 + 2220 = 2300, and 2300 / 2400 is 0.95833.
    EXPECT_NEAR(panel->anchorMax().y, 0.95833f, 1e-4f);
    ExpectRect(panel->worldRect(), {0, 80, 1080, 2220}, "safe panel");
}

} // namespace
} // namespace uitest
