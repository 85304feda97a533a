/*
 * Checks which draw items the UI system writes into a RenderFrame: their order, pixel rects,
 * colours, clipping, fills and text. Each test builds objects, renders into the fixture's frame
 * and inspects the items. Scene rects have y pointing up from the lower left, whereas the items
 * measure y down from the top of the target, so expected values are flipped against the height of
 * 960. Some tests also tap, to check that input agrees with what is drawn, or destroy parts to
 * check that rendering and input cope with what is left.
 */
#include "engine/render/Renderer.h"
#include "tests/ui/UiTestUtil.h"

namespace uitest {
namespace {

class UiDrawing : public UiFixture {
protected:
    RenderFrame frame;
    UISystem& ui = rt.Service<UISystem>();
    // Places an image by its lower-left corner. With anchors and pivot at zero, the rect's minimum
    // is the anchored position and its size is the size delta, so the numbers in the tests read
    // directly as coordinates in the parent. Without a parent the image goes under the main canvas
    // root.
    Image* MakeAt(const std::string& name, Rect r, Color c, RectTransform* parent = nullptr) {
        RectTransform* t = CreateUIObject(name, parent ? parent : root);
        t->SetAnchorMin(Vector2(0));
        t->SetAnchorMax(Vector2(0));
        t->SetPivot(Vector2(0));
        t->SetAnchoredPosition(r.min());
        t->SetSizeDelta(r.size());
        Image* img = t->gameObject().AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    // Clears first so that the item counts and indices checked afterwards belong to this render
    // alone. With the default target the items come out in the pixels of the 540 x 960 screen.
    void Draw(Vector2 target = Vector2(0)) {
        frame.Clear();
        ui.Render(frame, target);
    }
};

TEST_F(UiDrawing, ItemsComeInCanvasThenSiblingOrderInTopLeftTargetPixels) {
    MakeAt("back", {10, 20, 100, 50}, Color::Red());
    Image* front = MakeAt("front", {0, 0, 540, 960}, Color::Green());
    Canvas* overlay = CreateCanvas("overlay", 5);
    MakeAt("top", {0, 0, 10, 10}, Color::Blue(), RectOfC(overlay));
    // Created last but with the lowest order, so its item coming first proves that the canvas
    // order decides and not the order of creation.
    Canvas* under = CreateCanvas("under", -5);
    MakeAt("bottom", {0, 0, 20, 20}, Color::Black(), RectOfC(under));

    Draw();
    ASSERT_EQ(frame.ui.size(), 4u);
    EXPECT_EQ(frame.ui[0].color, Color::Black());
    // The image's upper edge is at 20 + 50 = 70 from the bottom, which is 960 - 70 = 890 from the
    // top.
    EXPECT_EQ(frame.ui[1].rect, glm::vec4(10, 890, 100, 50)) << "y measured from the top";
    EXPECT_EQ(frame.ui[2].color, Color::Green());
    EXPECT_EQ(frame.ui[3].color, Color::Blue());

    Draw({1080, 1920});
    EXPECT_EQ(frame.ui[1].rect, glm::vec4(20, 1780, 200, 100)) << "scaled to a larger target";

    // Three changes at once: a disabled image and an inactive canvas each drop out, which leaves
    // the item from the lowest canvas and then the red one.
    front->transform().SetAsFirstSibling();
    front->SetEnabled(false);
    overlay->gameObject().SetActive(false);
    Draw();
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[1].color, Color::Red());
}

TEST_F(UiDrawing, GroupAlphaMultipliesDownTheTreeAndZeroSkipsTheSubtree) {
    RectTransform* panel = CreateUIObject("panel", root);
    panel->Stretch();
    auto* outer = panel->gameObject().AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    Image* img = MakeAt("img", {0, 0, 50, 50}, Color(1, 1, 1, 0.8f), panel);
    img->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Draw();
    ASSERT_EQ(frame.ui.size(), 1u);
    // The image's own 0.8 is multiplied by both groups, including the one on the same object: 0.8
    // * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(frame.ui[0].color.a, 0.2f, 1e-6f);

    outer->alpha = 0;
    Draw();
    EXPECT_TRUE(frame.ui.empty());
}

TEST_F(UiDrawing, MasksClipDescendantsForDrawingAndPresses) {
    RectTransform* view = CreateUIObject("view", root);
    view->SetAnchorMin(Vector2(0));
    view->SetAnchorMax(Vector2(0));
    view->SetPivot(Vector2(0));
    view->SetSizeDelta({200, 200});
    view->gameObject().AddComponent<RectMask2D>();
    int clicks = 0;
    // Half inside the mask: x 150..250.
    MakeButton("half", {200, 100}, {100, 100}, &clicks, view);
    Draw();
    // The view has a mask but no image, so the only item is the button's.
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_TRUE(frame.ui[0].clipped);
    // The mask covers y 0..200 from the bottom, so its upper edge is 960 - 200 = 760 from the top.
    EXPECT_EQ(frame.ui[0].clip, glm::vec4(0, 760, 200, 200));

    // The point is inside the button's rect but beyond the mask's right edge at 200. The tap is
    // not swallowed either: the game receives it as two phases.
    finger.Tap({230, 100});
    EXPECT_EQ(clicks, 0) << "the cut-off part takes no press";
    EXPECT_EQ(gamePhases.size(), 2u);
    finger.Tap({170, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDrawing, ImageKindsMapOntoTheRendererFill) {
    Image* bar = MakeAt("bar", {0, 0, 100, 20}, Color::White());
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Filling from the right reaches the renderer as a fill that starts from the far end.
    bar->fillOrigin = Image::Right;
    bar->SetFillAmount(0.25f);
    Image* dial = MakeAt("dial", {0, 0, 50, 50}, Color::White());
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillClockwise = false;
    // An amount above 1 is clamped, and a full fill needs no cutting, so the item carries no fill
    // method.
    dial->SetFillAmount(2.f);
    Image* frameImg = MakeAt("frame", {0, 0, 50, 50}, Color::White());
    frameImg->type = Image::Type::Sliced;
    frameImg->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    Image* empty = MakeAt("empty", {0, 0, 50, 50}, Color::White());
    empty->type = Image::Type::Filled;
    empty->SetFillAmount(0);

    // The target is twice the screen size, which is why the sliced borders are expected at a scale
    // of 2.
    Draw({1080, 1920});
    ASSERT_EQ(frame.ui.size(), 3u) << "an empty fill draws nothing";
    EXPECT_EQ(frame.ui[0].fill, FillMethod::Horizontal);
    EXPECT_TRUE(frame.ui[0].fillFromEnd);
    EXPECT_EQ(frame.ui[0].fillAmount, 0.25f);
    EXPECT_EQ(frame.ui[1].fill, FillMethod::None) << "amounts are clamped to 1: a full dial";
    EXPECT_TRUE(frame.ui[2].sliced);
    EXPECT_EQ(frame.ui[2].sliceScale, 2.f);
    EXPECT_EQ(frame.ui[2].sprite, SpriteLibrary::Builtin(BuiltinSprite::RoundedRect));
    // Now partly filled, the dial keeps index 1 because the empty image is still skipped.
    dial->SetFillAmount(0.5f);
    Draw();
    EXPECT_EQ(frame.ui[1].fill, FillMethod::Radial);
    EXPECT_TRUE(frame.ui[1].fillFromEnd) << "counter-clockwise";
}

TEST_F(UiDrawing, PreserveAspectFitsTheSpriteCentredInItsRect) {
    RenderAssets assets;
    ui.SetAssets(&assets);
    // Four bytes for each of the 40 x 20 pixels.
    std::vector<uint8_t> pixels(40 * 20 * 4, 255);
    Image* icon = MakeAt("icon", {100, 100, 100, 100}, Color::White());
    icon->sprite = assets.sprites.Create(40, 20, pixels.data());
    icon->preserveAspect = true;
    Draw();
    ASSERT_EQ(frame.ui.size(), 1u);
    // A 2:1 sprite in a 100 x 100 square is limited by its width and becomes 100 x 50. Centring
    // leaves 25 above and below, so it spans y 125..175 and its top is 175 from the bottom.
    EXPECT_EQ(frame.ui[0].rect, glm::vec4(100, 960 - 175, 100, 50));
    EXPECT_EQ(icon->PreferredSize(&assets, 0), Vector2(40, 20));
    icon->SetNativeSize();
    // The size becomes that of the sprite in units. The lower-left corner stays put because the
    // pivot is there.
    EXPECT_EQ(icon->rectTransform()->worldRect(), Rect(100, 100, 40, 20));
}

TEST_F(UiDrawing, TextsScaleWithTheCanvasAndBestFitShrinksToTheRect) {
    RenderAssets assets;
    // Fatal on failure, since the measurements below need a loaded font.
    ASSERT_EQ(assets.fonts.LoadDefaults(), "");
    ui.SetAssets(&assets);
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920}; // half scale on 540 x 960

    RectTransform* box = CreateUIObject("label", root);
    box->SetSizeDelta({400, 60});
    Text* label = box->gameObject().AddComponent<Text>();
    label->fontSize = 40;
    label->alignment = TextAnchor::UpperLeft;
    label->SetText("Level 12");
    Draw();
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.ui[0].kind, UiKind::Text);
    // The font size is in canvas units and the item's in target pixels: 40 * 0.5 = 20.
    EXPECT_EQ(frame.ui[0].textSize, 20.f);
    EXPECT_EQ(frame.ui[0].hAlign, HAlign::Left);
    EXPECT_EQ(frame.ui[0].vAlign, VAlign::Top);
    // An item holds only an offset and a length. The characters live in the frame's text pool, so
    // they can be read only until the frame is cleared.
    EXPECT_EQ(frame.Text(frame.ui[0].textOffset, frame.ui[0].textLength), "Level 12");

    label->SetText("A much longer line that cannot fit at the largest size");
    // With wrapping off, the width of 400 limits the size. Best fit then picks a size between its
    // own bounds and not the font size of 40.
    label->wrap = false;
    label->bestFit = true;
    label->bestFitMin = 8;
    label->bestFitMax = 60;
    Draw();
    float fitted = label->ResolvedSize(&assets, {400, 60});
    EXPECT_LT(fitted, 40.f);
    EXPECT_GE(fitted, 8.f);
    const Font& font = assets.fonts.Get(label->font);
    EXPECT_LE(font.Measure(label->text(), fitted).x, 400.f);
    // One unit more must overflow, which means the search may not stop early at some smaller size
    // that also fits.
    EXPECT_GT(font.Measure(label->text(), fitted + 1).x, 400.f) << "the largest size that fits";
    EXPECT_EQ(frame.ui[0].textSize, fitted * 0.5f);
    // If the preferred width followed the fitted size, a layout would shrink the box because the
    // text had shrunk, and the two would feed each other.
    EXPECT_GT(label->PreferredSize(&assets, 400).x, 400.f) << "layouts see the unshrunk width";
}

TEST_F(UiDrawing, DestroyingPartsInAnyOrderLeavesNoStaleLinks) {
    Image* first = MakeAt("twice", {0, 0, 10, 10}, Color::Red());
    GameObject& go = first->gameObject();
    // Two images share one object, but only one of them is drawn. Destroying the first must pass
    // that role on to the second.
    Image* second = go.AddComponent<Image>();
    second->SetColor(Color::Blue());
    go.AddComponent<Button>();
    engine::Destroy(first);
    // The frame step completes the destruction, so the render that follows sees the object without
    // the component.
    rt.Step(1.f / 60);
    Draw();
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.ui[0].color, Color::Blue()) << "the other image takes over";

    // The image and the button outlive their rect for a while. Neither drawing nor the tap at
    // their former place may follow a link to it.
    engine::Destroy(go.GetComponent<RectTransform>());
    rt.Step(1.f / 60);
    Draw();
    EXPECT_TRUE(frame.ui.empty());
    finger.Tap({5, 5});
    engine::Destroy(&go);
    rt.Step(1.f / 60);
    Draw();
    EXPECT_TRUE(frame.ui.empty());
}

TEST_F(UiDrawing, SteadyFramesReuseTheFrameStorage) {
    RenderAssets assets;
    ASSERT_EQ(assets.fonts.LoadDefaults(), "");
    ui.SetAssets(&assets);
    for (int i = 0; i < 50; ++i) MakeAt("cell" + std::to_string(i), {float(i), 0, 10, 10}, Color::White());
    Text* t = CreateUI<Text>("score", root);
    t->SetText("1234567");
    // From here each frame step renders into this frame by itself, without a call to Render.
    ui.DrawEachFrame(&frame);
    // The first frame lets the item list and text pool grow to the size they need. The addresses
    // are taken after that.
    rt.Step(1.f / 60);
    size_t items = frame.ui.size();
    const UiItem* storage = frame.ui.data();
    const char* text = frame.textPool.data();
    for (int i = 0; i < 10; ++i) {
        frame.Clear();
        rt.Step(1.f / 60);
    }
    // The same number of items at the same addresses shows that clearing keeps the memory and
    // later frames do not reallocate it.
    EXPECT_EQ(frame.ui.size(), items);
    EXPECT_EQ(frame.ui.data(), storage);
    EXPECT_EQ(frame.textPool.data(), text);
    ui.StopDrawing();
    // Without this the items of the last drawn frame would remain and hide whether drawing really
    // stopped.
    frame.Clear();
    rt.Step(1.f / 60);
    EXPECT_TRUE(frame.ui.empty());
}

} // namespace
} // namespace uitest
