// Draws small frames offscreen and checks the colour of a few regions. Skips when
// no GL context can be made (no display and no offscreen EGL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include <SDL2/SDL.h>

#include "engine/render/Offscreen.h"

namespace engine {
namespace {

class GLRendererTest : public ::testing::Test {
protected:
    // Opens one context and one set of assets for the whole suite. A failure cannot skip the tests
    // from here, so its text is kept in skipReason_ and SetUp skips each test with it.
    static void SetUpTestSuite() {
        assets_ = new RenderAssets();
        skipReason_ = assets_->fonts.LoadDefaults();
        if (!skipReason_.empty()) return;
        offscreen_ = new OffscreenRenderer();
        skipReason_ = offscreen_->Open(*assets_, 64, 64);
        if (skipReason_.empty()) renderer_ = &offscreen_->Renderer();
    }
    static void TearDownTestSuite() {
        // The offscreen renderer was opened on the assets, so it goes first. renderer_ points into
        // it and is cleared rather than deleted.
        delete offscreen_;
        delete assets_;
        offscreen_ = nullptr;
        renderer_ = nullptr;
        assets_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << "no GL: " << skipReason_;
    }

    // Resizes the shared target, draws one frame and reads it back. The returned reference is to
    // image_, which the next Render overwrites: a test that compares two pictures has to copy the
    // first or finish its counts before drawing again. The checks are EXPECT because ASSERT needs
    // a function that returns void.
    const Image& Render(const RenderFrame& frame, int w, int h) {
        EXPECT_TRUE(renderer_->SetOffscreenTarget(w, h));
        EXPECT_TRUE(offscreen_->Capture(frame, image_));
        return image_;
    }

    static void Save(const Image& img, const char* name) {
        // Pictures are written just when the environment variable names a folder, so a normal run
        // leaves no files behind.
        if (const char* dir = std::getenv("GR_RENDER_TEST_OUT")) WritePng(img, std::string(dir) + "/" + name + ".png");
    }

    // Builds the scene that several tests share. Mesh 0 is the road, mesh 1 the red box and label
    // 0 the number; the kept-frame test changes them by these indices, so their order matters.
    static RenderFrame StreetFrame(int w, int h) {
        RenderFrame f;
        f.camera.LookAt({0, 3, -6}, {0, 0, 4});
        f.camera.SetPerspective(60, float(w) / float(h), 0.1f, 200);
        f.sky = Color::Hex(0x80C0F0);
        f.ambient = {0.3f, 0.3f, 0.3f, 1};
        f.light.direction = {0.3f, -1.f, 0.5f};
        Material road;
        road.color = Color::Hex(0x808080);
        // Unlit, so the road appears in exactly its material colour and can be compared with 0x80
        // directly.
        road.unlit = true;
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube),
                  glm::scale(glm::translate(glm::mat4(1), {0, -0.05f, 15}), {4, 0.1f, 40}), road);
        Material red;
        red.color = Color::Red();
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::translate(glm::mat4(1), {0, 0.5f, 3}), red);
        f.AddLabel("42", {0, 1.7f, 3}, 0.8f, Color::White());
        return f;
    }

    static inline OffscreenRenderer* offscreen_ = nullptr;
    static inline RenderAssets* assets_ = nullptr;
    static inline GLRenderer* renderer_ = nullptr;
    static inline std::string skipReason_;
    Image image_;
};

::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance) {
    // Compares by the channel that differs most and leaves alpha out. The channels are widened to
    // int before subtracting, so a difference may be negative before abs.
    int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// Pixels in a box whose channels all exceed the threshold.
int CountBright(const Image& img, int x, int y, int w, int h, int threshold) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            // All three channels must pass, so this counts white or light grey: pure blue or red
            // pixels score nothing however strong they are.
            Rgba8 c = img.At(xx, yy);
            n += (c.r > threshold && c.g > threshold && c.b > threshold) ? 1 : 0;
        }
    return n;
}

TEST_F(GLRendererTest, StreetSceneShowsRoadLitBoxLabelAndUi) {
    const int w = 270, h = 480;
    RenderFrame f = StreetFrame(w, h);
    f.AddRect({20, 20, 230, 60}, Color::Hex(0x2040E0));
    f.AddText("Level 1", {20, 20, 230, 60}, 32, Color::White());
    f.AddRect({20, 420, 230, 24}, Color::Hex(0x282828));
    UiItem& bar = f.AddRect({20, 420, 230, 24}, Color::Hex(0x20D040));
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    const Image& img = Render(f, w, h);
    Save(img, "street");
    const glm::vec2 size(w, h);
    // Averages a small square around the pixel where a world point lands. With r = 2 the square is
    // 5 by 5, which evens out single edge pixels.
    auto at = [&](glm::vec3 world, int r = 2) {
        glm::vec3 p = f.camera.WorldToScreen(world, size);
        return img.Average(int(p.x) - r, int(p.y) - r, 2 * r + 1, 2 * r + 1);
    };

    // A patch beside the road and above the horizon line of the scene, clear of the panel that
    // ends at y 80.
    EXPECT_TRUE(Near(img.Average(130, 100, 10, 6), {0x80, 0xC0, 0xF0, 255}, 3)) << "sky";
    EXPECT_TRUE(Near(at({0.f, 0.f, 10.f}), {0x80, 0x80, 0x80, 255}, 3)) << "unlit road";
    EXPECT_TRUE(Near(at({-1.5f, 0.f, 6.f}), {0x80, 0x80, 0x80, 255}, 3)) << "road away from the box";

    // Lambert with ambient 0.3: the top faces the light more than the front does.
    Rgba8 front = at({0, 0.5f, 2.49f}), top = at({0, 1.f, 3.f}, 1);
    EXPECT_GT(front.r, 100);
    EXPECT_LT(front.g + front.b, 20);
    EXPECT_GT(int(top.r), int(front.r) + 40);
    EXPECT_LT(top.g + top.b, 20);

    glm::vec3 label = f.camera.WorldToScreen({0, 1.7f, 3}, size);
    EXPECT_GT(CountBright(img, int(label.x) - 25, int(label.y) - 20, 50, 40, 220), 60) << "label glyphs";

    EXPECT_TRUE(Near(img.Average(24, 24, 10, 10), {0x20, 0x40, 0xE0, 255}, 2)) << "panel";
    EXPECT_GT(CountBright(img, 60, 30, 150, 40, 220), 100) << "panel text";
    // The panel spans x 20 to 250. Text aligned left would put bright pixels in its first 40
    // columns.
    EXPECT_EQ(CountBright(img, 20, 20, 40, 60, 220), 0) << "text stays centred";
    // Half of 230 is 115, so the fill ends at x 135. The probes cover 30 to 120 and 140 to 240 and
    // stay clear of that edge.
    EXPECT_TRUE(Near(img.Average(30, 425, 90, 14), {0x20, 0xD0, 0x40, 255}, 2)) << "filled half";
    EXPECT_TRUE(Near(img.Average(140, 425, 100, 14), {0x28, 0x28, 0x28, 255}, 2)) << "empty half";

    // road, box and the label, the panel with its text and the bar: few calls in all
    EXPECT_EQ(renderer_->Stats().meshBatches, 2u); // unlit road, lit box
    EXPECT_LE(renderer_->Stats().drawCalls, 6u);
}

TEST_F(GLRendererTest, FillMethodsCoverTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        bool fromEnd;
        float amount;
        bool filled[4]; // quadrants: top-left, top-right, bottom-left, bottom-right
        RadialOrigin origin = RadialOrigin::Top;
    };
    // Radial fills start at the origin and run clockwise, or the other way with fromEnd. A quarter
    // from the top therefore covers the top right, a quarter from the bottom the bottom left, and
    // a half from the right both lower quadrants. A plain vertical fill grows from the bottom.
    const Case cases[] = {
        {"horizontal", FillMethod::Horizontal, false, 0.5f, {true, false, true, false}},
        {"horizontal from the right", FillMethod::Horizontal, true, 0.5f, {false, true, false, true}},
        {"vertical", FillMethod::Vertical, false, 0.5f, {false, false, true, true}},
        {"vertical from the top", FillMethod::Vertical, true, 0.5f, {true, true, false, false}},
        {"radial quarter", FillMethod::Radial, false, 0.25f, {false, true, false, false}},
        {"radial three quarters", FillMethod::Radial, false, 0.75f, {false, true, true, true}},
        {"radial quarter counter-clockwise", FillMethod::Radial, true, 0.25f, {true, false, false, false}},
        {"radial quarter from the bottom", FillMethod::Radial, false, 0.25f, {false, false, true, false},
         RadialOrigin::Bottom},
        {"radial half from the right", FillMethod::Radial, false, 0.5f, {false, false, true, true}, RadialOrigin::Right},
        {"radial quarter from the left, counter-clockwise", FillMethod::Radial, true, 0.25f,
         {false, false, true, false}, RadialOrigin::Left},
        {"empty", FillMethod::Horizontal, false, 0.f, {false, false, false, false}},
        {"none ignores the amount", FillMethod::None, false, 0.f, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        RenderFrame f;
        f.sky = Color::Black();
        UiItem& r = f.AddRect({0, 0, 64, 64}, Color::White());
        r.fill = c.method;
        r.fillFromEnd = c.fromEnd;
        r.fillAmount = c.amount;
        r.radialOrigin = c.origin;
        const Image& img = Render(f, 64, 64);
        // Corners of the probe areas. With the further 4 added below, the samples cover 12 to 19
        // and 44 to 51, well inside the halves that meet at 32.
        const int qx[4] = {8, 40, 8, 40}, qy[4] = {8, 8, 40, 40};
        for (int q = 0; q < 4; ++q) {
            // the quadrant's inner square, away from the fill edges
            Rgba8 got = img.Average(qx[q] + 4, qy[q] + 4, 8, 8);
            EXPECT_EQ(got.r > 128, c.filled[q]) << c.name << ", quadrant " << q;
        }
    }
}

TEST_F(GLRendererTest, TurnedUiItemsTurnClockwiseAboutTheirCentre) {
    RenderFrame f;
    f.sky = Color::Black();
    // a bar across the top half of its square; a quarter turn clockwise puts it on the right
    UiItem& bar = f.AddRect({0, 0, 64, 64}, Color::White());
    // The fill is worked out in the item's own square and turned with it. Were it applied after
    // the turn, the top half would be white instead of the right half.
    bar.fill = FillMethod::Vertical;
    bar.fillFromEnd = true;
    bar.fillAmount = 0.5f;
    bar.rotation = 90;
    const Image& img = Render(f, 64, 64);
    EXPECT_TRUE(Near(img.Average(40, 8, 16, 48), {255, 255, 255, 255}, 1)) << "right half";
    EXPECT_TRUE(Near(img.Average(8, 8, 16, 48), {0, 0, 0, 255}, 1)) << "left half";
}

// Pixels in a box close to a colour.
int CountNear(const Image& img, glm::ivec4 box, Rgba8 want, int tolerance) {
    // The box holds x, y, width and height, so z and w are sizes here and not a far corner.
    int n = 0;
    for (int y = box.y; y < box.y + box.w; ++y)
        for (int x = box.x; x < box.x + box.z; ++x) n += Near(img.At(x, y), want, tolerance) ? 1 : 0;
    return n;
}

TEST_F(GLRendererTest, TextShadowAndOutlineSitUnderTheGlyphs) {
    const Rgba8 white{255, 255, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const glm::ivec4 all(0, 0, 128, 64);
    RenderFrame f;
    f.sky = Color::Black();
    f.AddText("HI", {0, 0, 128, 64}, 40, Color::White());
    const Image& plain = Render(f, 128, 64);
    // The count is taken now because plain, shadowed and outlined all refer to the same image,
    // which the next Render replaces.
    const int glyphs = CountNear(plain, all, white, 10);
    ASSERT_GT(glyphs, 100);
    EXPECT_EQ(CountNear(plain, all, red, 60), 0);

    UiItem& t = f.ui.back();
    t.shadowColor = Color::Red();
    t.shadowOffset = {4, 4};
    const Image& shadowed = Render(f, 128, 64);
    // The number of white pixels may shift by a twentieth. A shadow drawn over the letters would
    // cut it by far more.
    EXPECT_NEAR(CountNear(shadowed, all, white, 10), glyphs, glyphs / 20) << "the text stays on top";
    EXPECT_GT(CountNear(shadowed, all, red, 60), 40);

    // The shadow is made clear again so that the green count and the white count show the effect
    // of the outline alone.
    t.shadowColor = Color::Clear();
    t.outlineColor = Color::Green();
    t.outlineWidth = 2;
    const Image& outlined = Render(f, 128, 64);
    EXPECT_NEAR(CountNear(outlined, all, white, 10), glyphs, glyphs / 20);
    EXPECT_GT(CountNear(outlined, all, green, 60), glyphs / 2) << "a rim all round";
}

TEST_F(GLRendererTest, OverlayLabelsShowThroughGeometry) {
    for (bool overlay : {false, true}) {
        RenderFrame f;
        f.sky = Color::Black();
        f.camera.LookAt({0, 0, -5}, {0, 0, 0});
        f.camera.SetPerspective(40, 1, 0.1f, 50);
        Material wall;
        wall.unlit = true;
        wall.color = Color::Blue();
        // The wall is 0.2 thick around z 0, with the camera at -5 and the label at 2, so the depth
        // test hides the label unless it is an overlay. The wall's blue does not count as bright.
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::scale(glm::mat4(1), {4, 4, 0.2f}), wall);
        f.AddLabel("8", {0, 0, 2}, 1.5f, Color::White()).overlay = overlay; // behind the wall
        const Image& img = Render(f, 64, 64);
        int bright = CountBright(img, 16, 16, 32, 32, 200);
        if (overlay) EXPECT_GT(bright, 30);
        else EXPECT_EQ(bright, 0);
    }
}

// A label far away, a dozen pixels tall, must look like the same label drawn eight
// times larger and scaled down: glyphs sampled from a large bake without mipmaps
// break their strokes apart ("DOUBLE" reads "DCUBLE").
TEST_F(GLRendererTest, DistantLabelsMatchTheSameLabelDrawnLargerAndScaledDown) {
    for (float height : {0.5f, 1.f}) { // 6 and 12 pixels an em in the small frame
        SCOPED_TRACE("em " + std::to_string(height));
        RenderFrame f;
        f.sky = Color::Black();
        f.camera.LookAt({0, 0, -20}, {0, 0, 0});
        f.camera.SetPerspective(20, 2, 0.1f, 100);
        f.AddLabel("DOUBLE SHOT", {0, 0, 0}, height, Color::White());
        constexpr int kW = 128, kH = 64, kScale = 8;
        // Both pictures are copies, since they have to exist side by side and Render reuses one
        // image.
        const Image small = Render(f, kW, kH);
        const Image large = Render(f, kW * kScale, kH * kScale);
        Save(small, "distant_label");
        double diff = 0, ink = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Adds up the red channel of the 8 by 8 block that corresponds to one small pixel.
                // The label is white on black, so one channel is enough.
                double sum = 0;
                for (int yy = 0; yy < kScale; ++yy)
                    for (int xx = 0; xx < kScale; ++xx)
                        sum += large.pixels[size_t(4 * ((y * kScale + yy) * large.width + x * kScale + xx))];
                const double want = sum / (kScale * kScale), got = small.pixels[size_t(4 * (y * kW + x))];
                // The error is gathered relative to the ink, not to the area; otherwise the large
                // black background would make any label seem a good match.
                diff += std::abs(got - want);
                ink += want;
            }
        // This also keeps the division below away from zero when nothing was drawn.
        ASSERT_GT(ink, 0) << "no label drawn";
        EXPECT_LT(diff / ink, 0.38) << "the distant label is not the label scaled down";
    }
}

TEST_F(GLRendererTest, ClipRectsCutUiItemsAndNest) {
    RenderFrame f;
    f.sky = Color::Black();
    f.PushClip({0, 0, 32, 64});  // left half
    // The rectangles are x, y, width and height. The outer one covers x 0 to 32 and the inner y 16
    // to 80, so the white item is left with x 0 to 32 and y 16 to 64.
    f.PushClip({0, 16, 64, 64}); // intersected: left half below y 16
    f.AddRect({0, 0, 64, 64}, Color::White());
    f.PopClip();
    // Drawn after the white item, so it replaces white in rows 48 to 63, still cut at x 32 by the
    // outer clip.
    f.AddRect({0, 48, 64, 16}, Color::Red()); // only the outer clip
    f.PopClip();
    f.AddRect({56, 0, 8, 8}, Color::Green()); // unclipped
    const Image& img = Render(f, 64, 64);
    EXPECT_TRUE(Near(img.Average(4, 20, 24, 20), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(Near(img.Average(4, 2, 24, 10), {0, 0, 0, 255}, 1)) << "above the inner clip";
    EXPECT_TRUE(Near(img.Average(36, 20, 16, 20), {0, 0, 0, 255}, 1)) << "right of the outer clip";
    EXPECT_TRUE(Near(img.Average(4, 50, 24, 12), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(Near(img.Average(36, 50, 16, 12), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(Near(img.Average(57, 1, 6, 6), {0, 255, 0, 255}, 1));
}

TEST_F(GLRendererTest, InstancesBatchByMeshAndTextureAndLayersCull) {
    RenderFrame f;
    f.camera.LookAt({0, 20, -20}, {0, 0, 0});
    f.camera.SetPerspective(60, 1, 0.1f, 100);
    // The mask is made of layer bits: meshes on layers 1 and 4 pass, while the cubes added with 2
    // drop out before they are counted.
    f.camera.cullingMask = 1 | 4;
    Material plain, textured;
    textured.texture = SpriteLibrary::Builtin(BuiltinSprite::Circle);
    for (int i = 0; i < 300; ++i) {
        // Spreads the instances over 20 columns and 15 rows, with x from -10 to 9 and z from -7 to
        // 7.
        glm::mat4 m = glm::translate(glm::mat4(1), {float(i % 20) - 10, 0, float(i / 20) - 7});
        plain.color = (i % 2) ? Color::Red() : Color::Blue(); // colours vary per instance, not per batch
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), m, plain, 1);
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Sphere), m, plain, 4);
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Sphere), m, textured, 4);
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), m, plain, 2); // culled
    }
    f.AddMesh(MeshHandle(9999), glm::mat4(1), plain); // unknown meshes are skipped
    Render(f, 64, 64);
    const RenderStats& s = renderer_->Stats();
    // Three visible meshes in each of 300 rounds make 900. They fall into three batches: plain
    // cubes, plain spheres and textured spheres.
    EXPECT_EQ(s.meshDraws, 900u);
    EXPECT_EQ(s.meshBatches, 3u);
    EXPECT_EQ(s.drawCalls, 3u);
}

TEST_F(GLRendererTest, FacesSurviveMirroredViewsAndModels) {
    // A box must show its outside whichever handedness the view and model matrices have.
    struct Case {
        const char* name;
        bool glmView;
        glm::vec3 scale;
    };
    // A scale with one negative factor reverses the winding of the triangles on screen, and so
    // does a view of the other handedness; the two together cancel out. The four cases cover each
    // combination, so a fixed choice of front face would fail in some of them.
    const Case cases[] = {
        {"scene camera", false, {1, 1, 1}},
        {"scene camera, mirrored model", false, {-1, 1, 1}},
        {"right-handed look-at", true, {1, 1, 1}},
        {"right-handed look-at, mirrored model", true, {1, -1, 1}},
    };
    for (const Case& c : cases) {
        RenderFrame f;
        f.sky = Color::Black();
        if (c.glmView) f.camera.view = glm::lookAt(glm::vec3(0, 0, -4), glm::vec3(0), glm::vec3(0, 1, 0));
        else f.camera.LookAt({0, 0, -4}, {0, 0, 0});
        f.camera.SetPerspective(40, 1, 0.1f, 50);
        Material m;
        m.color = Color::Green();
        m.unlit = true;
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::scale(glm::mat4(1), c.scale), m);
        // A red box inside the green one shows through when the near faces are culled.
        Material inner;
        inner.color = Color::Red();
        inner.unlit = true;
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::scale(glm::mat4(1), c.scale * 0.5f), inner);
        const Image& img = Render(f, 32, 32);
        EXPECT_TRUE(Near(img.Average(14, 14, 4, 4), {0, 255, 0, 255}, 1)) << c.name;
    }
}

TEST_F(GLRendererTest, TransparentMeshesBlendFarToNear) {
    RenderFrame f;
    f.sky = Color::Black();
    f.camera.LookAt({0, 0, -5}, {0, 0, 0});
    f.camera.SetPerspective(40, 1, 0.1f, 50);
    // The near quad is 4 units from the camera and the far one 6.
    Material near, far;
    near.unlit = far.unlit = true;
    near.color = {1, 0, 0, 0.5f};
    far.color = {0, 0, 1, 0.5f};
    // submitted near first: drawing in submission order would put blue on top
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Quad), glm::translate(glm::mat4(1), {0, 0, -1}), near);
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Quad), glm::translate(glm::mat4(1), {0, 0, 1}), far);
    // Blue over black gives 128, then red over that gives red 128 and blue 64. The opposite order
    // would swap the two values.
    Rgba8 c = Render(f, 32, 32).Average(14, 14, 4, 4);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 64, 3);
}

TEST_F(GLRendererTest, MaterialTexturesKeepTheirOrientationAndTile) {
    // 2x2 texture, rows from the top: red green / blue white
    Image tex(2, 2);
    tex.Set(0, 0, {255, 0, 0, 255});
    tex.Set(1, 0, {0, 255, 0, 255});
    tex.Set(0, 1, {0, 0, 255, 255});
    tex.Set(1, 1, {255, 255, 255, 255});
    Sprite sprite;
    sprite.image = tex;
    // Without smoothing, each sample is exactly one texel, so the colours can be checked with a
    // tolerance of 1.
    sprite.smooth = false;
    SpriteHandle h = assets_->sprites.Add(sprite);
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* name;
        glm::vec2 tiling, offset;
        Rgba8 topLeft, topRight, bottomLeft;
    };
    // An offset of 0.5 across moves the picture by one of its two columns: green comes to the
    // left, red wraps round to the right, and the lower left shows white.
    const Case cases[] = {
        {"as painted", {1, 1}, {0, 0}, red, green, blue},
        {"offset half across", {1, 1}, {0.5f, 0}, green, red, white},
        {"tiled twice across", {2, 1}, {0, 0}, red, green, blue}, // the quarters repeat
    };
    for (const Case& c : cases) {
        RenderFrame f;
        f.sky = Color::Black();
        f.camera.LookAt({0, 0, -1}, {0, 0, 0});
        // This projection makes the quad fill the target, so one texel covers 16 by 16 pixels, and
        // rounding at the quad's edge stays away from the probes.
        f.camera.projection = glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.1f, 10.f);
        Material m;
        m.unlit = true;
        m.texture = h;
        m.textureTiling = c.tiling;
        m.textureOffset = c.offset;
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Quad), glm::mat4(1), m);
        const Image& img = Render(f, 32, 32);
        // with two tiles across, the left quarter of the screen is the first texel column
        int right = c.tiling.x > 1 ? 10 : 24;
        EXPECT_TRUE(Near(img.At(4, 4), c.topLeft, 1)) << c.name;
        EXPECT_TRUE(Near(img.At(right, 4), c.topRight, 1)) << c.name;
        EXPECT_TRUE(Near(img.At(4, 28), c.bottomLeft, 1)) << c.name;
    }
}

TEST_F(GLRendererTest, SceneCameraKeepsWorldRightOnScreenRight) {
    RenderFrame f;
    f.sky = Color::Black();
    f.camera.SetPose({0, 0, -5}, glm::quat(1, 0, 0, 0)); // looking along +Z
    f.camera.SetPerspective(60, 1, 0.1f, 50);
    Material m;
    m.unlit = true;
    m.color = Color::Red();
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::translate(glm::mat4(1), {1.5f, 0, 0}), m);
    // The same material is changed and used again. The checks below expect one red and one blue
    // cube, so the frame has to keep its own copy for each mesh.
    m.color = Color::Blue();
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::translate(glm::mat4(1), {0, 1.5f, 0}), m);
    const Image& img = Render(f, 64, 64);
    glm::vec3 right = f.camera.WorldToScreen({1.5f, 0, 0}, {64, 64});
    glm::vec3 up = f.camera.WorldToScreen({0, 1.5f, 0}, {64, 64});
    // The view is about 5.77 units high at the cubes' distance, so 1.5 units are about 16.6
    // pixels. From the centre at 32 that leads to x 48.6 and, as screen y grows downwards, y 15.4.
    EXPECT_GT(right.x, 40.f);
    EXPECT_LT(up.y, 24.f);
    EXPECT_TRUE(Near(img.At(int(right.x), int(right.y)), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(Near(img.At(int(up.x), int(up.y)), {0, 0, 255, 255}, 1));
}

TEST_F(GLRendererTest, ViewportDrawsASecondViewWithoutTouchingTheRest) {
    RenderFrame main;
    main.sky = Color::Blue();
    RenderFrame preview;
    preview.sky = Color::Red();
    preview.camera.viewport = {8, 8, 16, 16}; // from the top-left
    ASSERT_TRUE(renderer_->SetOffscreenTarget(64, 64));
    // Render draws a single frame, so the steps are written out here: one Begin, both draws on the
    // same target, then the pixels are read before Present ends the frame.
    renderer_->Begin();
    renderer_->Draw(main);
    renderer_->Draw(preview);
    ASSERT_TRUE(renderer_->ReadPixels(image_));
    renderer_->Present();
    EXPECT_TRUE(Near(image_.Average(10, 10, 12, 12), {255, 0, 0, 255}, 0));
    // Blue around the preview shows that the second Draw cleared its own viewport and not the
    // whole target.
    EXPECT_TRUE(Near(image_.Average(30, 30, 30, 30), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(image_.Average(0, 0, 64, 6), {0, 0, 255, 255}, 0));
}

TEST_F(GLRendererTest, ParticlesAndTrailsFaceTheCamera) {
    RenderFrame f;
    f.sky = Color::Black();
    f.camera.LookAt({0, 0, -5}, {0, 0, 0});
    f.camera.SetPerspective(60, 1, 0.1f, 50);
    f.AddParticle({-1, 1, 0}, 0.8f, Color::Red());
    const glm::vec3 trail[] = {{1, -1, 0}, {1, 0, 0}, {1, 1, 0}};
    Trail& t = f.AddTrail(trail, 3, 0.6f, Color::Green());
    // Giving the tail the width and colour of the head keeps the ribbon even, so the probe halfway
    // along can expect the plain green.
    t.tailWidth = 0.6f;
    t.tailColor = Color::Green();
    const Image& img = Render(f, 64, 64);
    glm::vec3 p = f.camera.WorldToScreen({-1, 1, 0}, {64, 64});
    glm::vec3 q = f.camera.WorldToScreen({1, 0, 0}, {64, 64});
    EXPECT_TRUE(Near(img.Average(int(p.x) - 1, int(p.y) - 1, 3, 3), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(Near(img.Average(int(q.x) - 1, int(q.y) - 1, 3, 3), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(Near(img.Average(30, 30, 4, 4), {0, 0, 0, 255}, 0)) << "between the two";
}

TEST_F(GLRendererTest, ReplacedSpritesAndMeshesAreUploadedAgain) {
    RenderFrame f;
    f.sky = Color::Black();
    Image red(2, 2, {255, 0, 0, 255});
    SpriteHandle sprite = assets_->sprites.Create(red.width, red.height, red.pixels.data());
    f.AddRect({0, 0, 32, 32}, Color::White(), sprite);
    EXPECT_TRUE(Near(Render(f, 32, 32).At(16, 16), {255, 0, 0, 255}, 0));
    // The frame still names the same handle. The new colour can appear only if the renderer
    // notices that the pixels behind an uploaded sprite have changed.
    assets_->sprites.Update(sprite, Image(2, 2, {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Render(f, 32, 32).At(16, 16), {0, 0, 255, 255}, 0));

    RenderFrame g;
    g.sky = Color::Black();
    g.camera.LookAt({0, 0, -4}, {0, 0, 0});
    g.camera.SetPerspective(40, 1, 0.1f, 50);
    Material m;
    m.unlit = true;
    MeshHandle mesh = assets_->meshes.Add(meshgen::Box({0.1f, 0.1f, 0.1f}));
    g.AddMesh(mesh, glm::translate(glm::mat4(1), {0.6f, 0, 0}), m);
    glm::vec3 probe = g.camera.WorldToScreen({0.6f, 0, 0}, {32, 32});
    EXPECT_EQ(Render(g, 32, 32).At(int(probe.x), int(probe.y)).r, 255);
    assets_->meshes.Replace(mesh, meshgen::Box({0.1f, 0.1f, 0.1f})); // same size...
    // Both replacements happen without a draw between them, and the last must win. The speck's
    // radius is about a ninth of a pixel, too small to reach the centre of the probed pixel.
    assets_->meshes.Replace(mesh, meshgen::Sphere(0.01f));           // ...then a speck
    EXPECT_EQ(Render(g, 32, 32).At(int(probe.x), int(probe.y)).r, 0);
}

// A phone may take the GL context away (the device reset after the app was in the
// background): every GL object is made again and the next frame is the same.
TEST_F(GLRendererTest, ARebuildAfterALostContextDrawsTheSameFrame) {
    const int w = 96, h = 160;
    RenderFrame f = StreetFrame(w, h);
    Image stripes(2, 1, {255, 0, 0, 255});
    stripes.Set(1, 0, {0, 0, 255, 255});
    f.AddRect({8, 8, 40, 20}, Color::White(), assets_->sprites.Create(stripes.width, stripes.height, stripes.pixels.data()));
    f.AddText("Reset", {0, 120, float(w), 30}, 20, Color::White());
    // A copy, because every later Render writes to the same image.
    const Image before = Render(f, w, h);

    struct Case {
        const char* what;
        bool loseContext;
    };
    for (const Case c : {Case{"objects dropped, context kept", false}, Case{"context lost", true}}) {
        SCOPED_TRACE(c.what);
        if (c.loseContext) {
            // The new context has to exist before Rebuild, which creates its GL objects in the
            // current one.
            ASSERT_EQ(offscreen_->GetWindow().RecreateContext(), "");
        }
        ASSERT_EQ(renderer_->Rebuild(c.loseContext), "");
        // Checked before Render, which sets the size itself and would hide a target that came back
        // wrong.
        EXPECT_EQ(renderer_->TargetSize(), glm::ivec2(w, h)) << "the offscreen target comes back at its size";
        const Image& after = Render(f, w, h);
        ASSERT_EQ(after.pixels.size(), before.pixels.size());
        EXPECT_TRUE(after.pixels == before.pixels);
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(WindowTest, VisibleWindowNeedsADisplay) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty DISPLAY or WAYLAND_DISPLAY counts as no display, but SDL_VIDEODRIVER skips the test
    // as soon as it is set, since a chosen driver may open a window without a display.
    if ((display && *display) || (wayland && *wayland) || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "a display is available";
    Window w;
    std::string error = w.Open();
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(w.IsOpen());
}

TEST(WindowTest, PolledEventsReachTheQueueAndTheListener) {
    Window w;
    WindowOptions o;
    o.hidden = true;
    std::string error = w.Open(o);
    if (!error.empty()) GTEST_SKIP() << error;
    int heard = 0;
    w.SetListener([&](const InputEvent&) { ++heard; });
    w.PollEvents(); // drop whatever opening queued
    // The listener may already have counted events from opening the window, and those must not add
    // to the two sent below.
    heard = 0;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 7;
    e.button.y = 9;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the variable can be used again; clearing it first removes
    // the button's fields.
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    auto events = w.PollEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::PointerDown);
    EXPECT_EQ(events[0].x, 7.f);
    EXPECT_EQ(events[1].type, InputEventType::Quit);
    EXPECT_TRUE(w.QuitRequested());
    // Each event reaches both sides once: it is returned by PollEvents and passed to the listener.
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(w.PollEvents().empty());
}

// A kept frame draws again only what changed, and the result is the picture a full
// draw of the new frame makes: offscreen, and on a window, whose 3D view is
// multisampled in a target of its own. The road wears nearest-sampled cross stripes
// (as the belt does), the box a smooth texture, and a small untextured box and a
// glass one stand beside them.
TEST_F(GLRendererTest, KeptFramesDrawOnlyWhatChangedAndMatchAFullDraw) {
    const int w = 64, h = 64;
    Sprite stripes;
    stripes.image = Image(4, 8, {200, 200, 200, 255});
    // Rows 1, 2 and 5 of 8 are lighter, and each row has one colour all the way across. Moving the
    // texture sideways therefore changes no pixel, while moving it along the rows does.
    for (int x = 0; x < 4; ++x)
        for (int y : {1, 2, 5}) stripes.image.Set(x, y, {255, 255, 255, 255});
    stripes.smooth = false;
    const SpriteHandle stripesSprite = assets_->sprites.Add(stripes);
    Image checks(2, 2, {255, 0, 0, 255});
    checks.Set(1, 0, {0, 0, 255, 255});
    checks.Set(0, 1, {0, 0, 255, 255});
    const SpriteHandle smoothSprite = assets_->sprites.Create(checks.width, checks.height, checks.pixels.data());
    // Makes a new frame on each call, so a change in one case does not leak into the next. After
    // the shared scene's two meshes come the plain box as mesh 2 and the glass one as mesh 3; the
    // rectangle is UI item 0 and the text item 1.
    auto base = [&] {
        RenderFrame f = StreetFrame(w, h);
        f.meshes[0].material.texture = stripesSprite;
        f.meshes[0].material.textureTiling = {1, 10};
        f.meshes[1].material.texture = smoothSprite;
        Material plain;
        plain.color = Color::Green();
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube),
                  glm::scale(glm::translate(glm::mat4(1), {-1.2f, 0.2f, 2}), glm::vec3(0.4f)), plain);
        Material glass; // over the stripes and the box: only the stripes under it are blended again
        glass.color = {1, 1, 1, 0.5f};
        f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube),
                  glm::scale(glm::translate(glm::mat4(1), {0.4f, 0.6f, 1.8f}), glm::vec3(0.8f)), glass);
        f.AddRect({4, 4, 20, 10}, Color::Hex(0x2040E0));
        f.AddText("7", {30, 4, 20, 12}, 12, Color::White());
        return f;
    };
    enum class Redraw { None, Part, Most, All }; // nothing, under half, the road's share, the target
    struct Case {
        const char* name;
        void (*change)(RenderFrame&);
        bool sceneKept; // the 3D view stays as it was
        Redraw redraw;
    };
    // An offset of -0.98 shows the same picture as 0.02, one turn further on. A sideways scroll
    // and an offset without a texture change nothing and must cost nothing. New tiling shifts the
    // stripes by different amounts along the road, so the whole road is drawn. An added UI item
    // redraws the entire target although the 3D view is kept.
    const Case cases[] = {
        {"nothing changed", [](RenderFrame&) {}, true, Redraw::None},
        {"a UI rect moved", [](RenderFrame& f) { f.ui[0].rect.x += 6; }, true, Redraw::Part},
        {"a text's colour", [](RenderFrame& f) { f.ui[1].color = Color::Red(); }, true, Redraw::Part},
        {"a box moved", [](RenderFrame& f) { f.meshes[1].model = glm::translate(f.meshes[1].model, {0.4f, 0, 0}); },
         false, Redraw::Part},
        {"the road's stripes scrolled along", [](RenderFrame& f) { f.meshes[0].material.textureOffset.y += 0.03f; },
         false, Redraw::Part},
        {"the road's stripes scrolled back, past a turn",
         [](RenderFrame& f) { f.meshes[0].material.textureOffset.y = -0.98f; }, false, Redraw::Part},
        {"the road's stripes scrolled across them", [](RenderFrame& f) { f.meshes[0].material.textureOffset.x += 0.3f; },
         true, Redraw::None},
        {"the road's stripes scrolled both ways",
         [](RenderFrame& f) { f.meshes[0].material.textureOffset += glm::vec2(0.4f, 0.02f); }, false, Redraw::Part},
        {"the road's stripes scrolled a whole turn", [](RenderFrame& f) { f.meshes[0].material.textureOffset.y += 1; },
         false, Redraw::Part},
        {"the road's stripes scrolled and retiled",
         [](RenderFrame& f) { f.meshes[0].material.textureOffset.y += 0.03f, f.meshes[0].material.textureTiling.y = 11; },
         false, Redraw::Most},
        {"the box's smooth texture scrolled", [](RenderFrame& f) { f.meshes[1].material.textureOffset.y += 0.25f; },
         false, Redraw::Part},
        {"an untextured box's offset", [](RenderFrame& f) { f.meshes[2].material.textureOffset.y += 0.25f; }, true,
         Redraw::None},
        {"a world label moved", [](RenderFrame& f) { f.labels[0].position.x += 0.3f; }, false, Redraw::Part},
        {"the camera moved", [](RenderFrame& f) { f.camera.LookAt({0.5f, 3, -6}, {0, 0, 4}); }, false, Redraw::All},
        {"a UI item added", [](RenderFrame& f) { f.AddRect({40, 40, 8, 8}, Color::Green()); }, true, Redraw::All},
    };
    auto draw = [&](const RenderFrame& f) {
        renderer_->Begin();
        renderer_->Draw(f);
    };
    auto read = [&] {
        Image img;
        EXPECT_TRUE(renderer_->ReadPixels(img));
        return img;
    };
    // The window composes in its back buffer and reads the 3D view in by a draw where
    // it can, multisampled but under a driver that draws on the CPU; multisampled, the
    // plain paths (blits, a frame of its own, a swap) must show the same.
    enum class Target { Offscreen, Window, MultisampledWindow, PlainWindow };
    std::vector<Image> windowFull; // by case, multisampled on the window's first path
    for (Target t : {Target::Offscreen, Target::Window, Target::MultisampledWindow, Target::PlainWindow}) {
        const bool window = t != Target::Offscreen;
        // The plain window comes last because it is compared with the pictures that the
        // multisampled pass stored.
        renderer_->SetPlainPaths(t == Target::PlainWindow);
        renderer_->SetWindowSamples(t == Target::MultisampledWindow || t == Target::PlainWindow ? 4 : -1);
        if (window) renderer_->SetWindowTarget(&offscreen_->GetWindow());
        else ASSERT_TRUE(renderer_->SetOffscreenTarget(w, h));
        for (const Case& c : cases) {
            const char* names[] = {"offscreen: ", "window: ", "multisampled window: ", "plain window: "};
            SCOPED_TRACE(names[int(t)] + std::string(c.name));
            RenderFrame after = base();
            c.change(after);
            renderer_->SetRetained(true); // forgets what it kept: a full draw
            draw(after);
            const Image full = read();
            // Proves that the reference really was a full draw: 64 by 64 is 4096 pixels.
            EXPECT_EQ(renderer_->Stats().redrawnPixels, uint32_t(w * h));
            if (t == Target::MultisampledWindow) windowFull.push_back(full);
            if (t == Target::PlainWindow) {
                // averaged samples, rounded alike or next to alike
                const Image& other = windowFull[size_t(&c - cases)];
                int most = 0;
                for (size_t i = 0; i < full.pixels.size(); ++i)
                    most = std::max(most, std::abs(int(full.pixels[i]) - int(other.pixels[i])));
                EXPECT_LE(most, 1) << "the two resolves differ by " << most;
            }

            // Forgets the reference frame, so base is drawn in full and the second draw is the one
            // that may reuse it. The statistics below belong to that second draw.
            renderer_->SetRetained(true);
            draw(base());
            draw(after);
            const RenderStats stats = renderer_->Stats();
            // Compared without tolerance: even one stale or twice-blended pixel along a redrawn
            // edge fails the case.
            EXPECT_TRUE(read().pixels == full.pixels);
            EXPECT_EQ(stats.sceneKept, c.sceneKept);
            const uint32_t all = uint32_t(w * h), px = stats.redrawnPixels;
            switch (c.redraw) {
            case Redraw::None: EXPECT_EQ(px, 0u); break;
            // Under half means fewer than 2048 of the 4096 pixels, and zero would mean that the
            // change was missed.
            case Redraw::Part: EXPECT_GT(px, 0u); EXPECT_LT(px, all / 2); break;
            case Redraw::Most: EXPECT_GT(px, all / 2); EXPECT_LT(px, all); break;
            case Redraw::All: EXPECT_EQ(px, all); break;
            }
        }
    }
    // A belt scrolling for many frames (each box of its bands marks the stencil with a
    // value of its own, until they run out) still shows what a full draw shows.
    renderer_->SetPlainPaths(false);
    renderer_->SetWindowTarget(&offscreen_->GetWindow());
    for (int samples : {-1, 4}) {
        renderer_->SetWindowSamples(samples);
        renderer_->SetRetained(true);
        RenderFrame belt = base();
        for (int frame = 0; frame < 200; ++frame) {
            // The offset stays below 1: frame 76 gives 0.988 and frame 77 wraps to about 0.001, so
            // the scroll also passes the texture's seam.
            belt.meshes[0].material.textureOffset.y = std::fmod(float(frame) * 0.013f, 1.f);
            draw(belt);
            // Compares at frames 49, 99, 149 and 199. Between checks the picture is built from
            // many partial draws in a row, so small errors have time to add up.
            if (frame % 50 != 49) continue;
            SCOPED_TRACE("scrolled frame " + std::to_string(frame) + ", samples " + std::to_string(samples));
            const Image kept = read();
            // Dropping the kept frame makes the next draw of the same belt a full one, which
            // serves as the reference.
            renderer_->SetRetained(true);
            draw(belt);
            EXPECT_TRUE(read().pixels == kept.pixels);
        }
    }
    // The renderer is shared by the suite, so the sample count chosen for this test is taken back.
    renderer_->SetWindowSamples(-1);
    // Kept or not, offscreen frames are the same picture.
    ASSERT_TRUE(renderer_->SetOffscreenTarget(w, h));
    renderer_->SetRetained(true);
    draw(base());
    const Image kept = read();
    renderer_->SetRetained(false);
    EXPECT_TRUE(Render(base(), w, h).pixels == kept.pixels);
}

} // namespace
} // namespace engine
