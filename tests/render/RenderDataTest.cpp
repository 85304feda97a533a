// Render data that works without GL: frame building, camera maths, sprites, images
// and the mapping of SDL events to engine events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

TEST(RenderFrameTest, RefillingAfterClearKeepsStorage) {
    RenderFrame f;
    // Both passes add exactly the same amounts, for example 150 trail points and 50 * (10 + 12) =
    // 1100 text characters, so the second pass has no reason to need more room than the first.
    auto fill = [&] {
        for (int i = 0; i < 50; ++i) {
            f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::mat4(1), Material{});
            f.AddLabel("label text", {0, 0, 0}, 1, Color::White());
            f.AddRect({0, 0, 1, 1}, Color::White());
            f.AddText("some ui text", {0, 0, 1, 1}, 20, Color::White());
            f.AddParticle({0, 0, 0}, 1, Color::White());
            const glm::vec3 pts[3] = {};
            f.AddTrail(pts, 3, 1, Color::White());
        }
    };
    fill();
    f.Clear();
    EXPECT_TRUE(f.meshes.empty() && f.labels.empty() && f.ui.empty() && f.textPool.empty() && f.trailPoints.empty());
    // Addresses are taken after Clear and compared after the refill. A difference would mean that
    // a list gave up its storage or had to reallocate.
    const void* before[] = {f.meshes.data(), f.labels.data(), f.ui.data(), f.textPool.data(), f.particles.data(),
                            f.trails.data(),  f.trailPoints.data()};
    fill();
    const void* after[] = {f.meshes.data(), f.labels.data(), f.ui.data(), f.textPool.data(), f.particles.data(),
                           f.trails.data(),  f.trailPoints.data()};
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(before[i], after[i]) << "list " << i;
}

TEST(RenderFrameTest, TextsAndTrailsReferToTheirOwnSlices) {
    RenderFrame f;
    // The label and the UI text go into different lists, so adding the second leaves the first
    // reference usable. Both strings live in the one textPool, and items find theirs by offset and
    // length.
    const WorldLabel& a = f.AddLabel("first", {0, 0, 0}, 1, Color::White());
    const UiItem& b = f.AddText("second", {0, 0, 1, 1}, 20, Color::White());
    EXPECT_EQ(f.Text(a.textOffset, a.textLength), "first");
    EXPECT_EQ(f.Text(b.textOffset, b.textLength), "second");
    const glm::vec3 p1[2] = {{1, 0, 0}, {2, 0, 0}}, p2[3] = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    f.AddTrail(p1, 2, 1, Color::Red());
    const Trail& t = f.AddTrail(p2, 3, 1, Color::Red());
    // The first trail put two points in the shared trailPoints list, so the second starts at index
    // 2, where x is 5.
    EXPECT_EQ(t.firstPoint, 2u);
    EXPECT_EQ(f.trailPoints[t.firstPoint].x, 5.f);
    // Only alpha drops to zero; the tail keeps the head's red, so the trail fades without shifting
    // colour.
    EXPECT_EQ(t.tailColor.a, 0.f) << "fades out by default";
    EXPECT_EQ(t.tailColor.r, 1.f);
    // A null array yields an empty trail whatever count is passed. This comes last because another
    // AddTrail may move the list that t refers to.
    EXPECT_EQ(f.AddTrail(nullptr, 4, 1, Color::Red()).pointCount, 0u);
}

TEST(RenderFrameTest, ClipsIntersectWhenNestedAndEndWithTheirPop) {
    RenderFrame f;
    EXPECT_FALSE(f.AddRect({0, 0, 1, 1}, Color::White()).clipped);
    f.PushClip({0, 0, 100, 100});
    f.PushClip({50, 60, 100, 100});
    const UiItem& inner = f.AddRect({0, 0, 1, 1}, Color::White());
    EXPECT_TRUE(inner.clipped);
    // Clips are x, y, width, height. The second spans 50..150 by 60..160, and cutting it to 0..100
    // leaves 50 wide and 40 high.
    EXPECT_EQ(inner.clip, glm::vec4(50, 60, 50, 40));
    f.PushClip({500, 500, 10, 10}); // disjoint: nothing shows
    // The item is still added and marked clipped, with a width of zero and not a negative one.
    EXPECT_EQ(f.AddText("x", {0, 0, 1, 1}, 10, Color::White()).clip.z, 0.f);
    f.PopClip();
    f.PopClip();
    // Two pops undo the disjoint and the nested clip, so the outer one returns at its full size.
    EXPECT_EQ(f.AddRect({0, 0, 1, 1}, Color::White()).clip, glm::vec4(0, 0, 100, 100));
    f.PopClip();
    f.PopClip(); // one pop too many is harmless
    EXPECT_FALSE(f.AddRect({0, 0, 1, 1}, Color::White()).clipped);
    // deeper than the stack holds: the innermost clip still applies and pops pair up
    for (int i = 0; i < 40; ++i) f.PushClip({float(i), 0, 1000, 1000});
    // The left edges run from 0 to 39 and the widths overlap, so the intersection begins at the
    // largest, 39.
    EXPECT_EQ(f.AddRect({0, 0, 1, 1}, Color::White()).clip.x, 39.f);
    for (int i = 0; i < 40; ++i) f.PopClip();
    EXPECT_FALSE(f.AddRect({0, 0, 1, 1}, Color::White()).clipped);
}

TEST(CameraTest, PoseFollowsTheSceneAxes) {
    Camera c;
    // glm::quat takes w first, so this is the identity rotation, under which the camera looks
    // along +Z from z = -10.
    c.SetPose({0, 0, -10}, glm::quat(1, 0, 0, 0));
    c.SetPerspective(60, 0.5f, 0.1f, 100);
    const glm::vec2 size(540, 960);
    glm::vec3 centre = c.WorldToScreen({0, 0, 0}, size);
    // A point straight ahead lands on the middle of the screen whatever the field of view or
    // aspect, so 540 by 960 gives 270, 480.
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-3f) << "distance in front";
    EXPECT_GT(c.WorldToScreen({1, 0, 0}, size).x, 270.f) << "+X is to the right";
    EXPECT_LT(c.WorldToScreen({0, 1, 0}, size).y, 480.f) << "+Y is up (smaller y from the top)";
    // The sign of z is what separates points in front from points behind; x and y alone do not
    // tell.
    EXPECT_LT(c.WorldToScreen({0, 0, -20}, size).z, 0.f) << "behind the camera";
    EXPECT_NEAR(glm::length(c.Right() - glm::vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(c.Up() - glm::vec3(0, 1, 0)), 0, 1e-5f);

    // Turned 90 degrees about Y the camera looks along +X, like a transform's forward.
    c.SetPose({0, 0, 0}, glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    // The rotation takes +Z to +X, so this point is now dead ahead. The perspective set earlier
    // stays in force across SetPose.
    EXPECT_NEAR(c.WorldToScreen({5, 0, 0}, size).x, 270, 1e-3f);
    EXPECT_GT(c.WorldToScreen({5, 0, 0}, size).z, 0.f);

    // LookAt agrees with SetPose and survives looking straight down
    Camera d;
    d.LookAt({0, 0, -10}, {0, 0, 0});
    d.SetPerspective(60, 0.5f, 0.1f, 100);
    EXPECT_GT(d.WorldToScreen({1, 0, 0}, size).x, 270.f);
    // The view direction is now parallel to the Y axis. A side vector taken from their cross
    // product would be zero, and normalising it would give NaN, which the isnan check looks for.
    d.LookAt({0, 10, 0}, {0, 0, 0});
    glm::vec3 below = d.WorldToScreen({0, 0, 0}, size);
    EXPECT_FALSE(std::isnan(below.x));
    EXPECT_NEAR(below.x, 270, 1e-2f);
}

TEST(SpriteTest, BuiltinShapesCoverWhatTheirNamesSay) {
    SpriteLibrary lib;
    auto alpha = [&](BuiltinSprite s, float fx, float fy) {
        const Image& img = lib.Get(SpriteLibrary::Builtin(s)).image;
        // Scaling by width - 1 makes the fraction 1 land on the last pixel and not one past it.
        // The cast truncates, so in a 64-pixel row .5 gives 31.
        return int(img.At(int(fx * float(img.width - 1)), int(fy * float(img.height - 1))).a);
    };
    struct Case {
        BuiltinSprite sprite;
        float x, y; // from the top-left, 0..1
        bool opaque;
    };
    // Solid shapes are probed inside and outside, and the ring also in its hollow middle. With y
    // measured from the top, the triangle points have to show the apex up: at height .2 the middle
    // is covered and .05 is not. The gradient runs from clear at the top to opaque at the bottom.
    const Case cases[] = {
        {BuiltinSprite::White, 0, 0, true},         {BuiltinSprite::Circle, .5f, .5f, true},
        {BuiltinSprite::Circle, 0, 0, false},       {BuiltinSprite::Circle, .5f, .02f, true},
        {BuiltinSprite::Ring, .5f, .5f, false},     {BuiltinSprite::Ring, .5f, .03f, true},
        {BuiltinSprite::RoundedRect, 0, 0, false},  {BuiltinSprite::RoundedRect, .5f, 0, true},
        {BuiltinSprite::RoundedRect, .5f, .5f, true}, {BuiltinSprite::Gradient, .5f, 0, false},
        {BuiltinSprite::Gradient, .5f, 1, true},    {BuiltinSprite::Triangle, .5f, .2f, true},
        {BuiltinSprite::Triangle, .05f, .2f, false}, {BuiltinSprite::Triangle, .5f, .8f, true},
        {BuiltinSprite::Star, .5f, .5f, true},      {BuiltinSprite::Star, .5f, .04f, true},
        {BuiltinSprite::Star, .02f, .02f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alpha(c.sprite, c.x, c.y) > 128, c.opaque)
            << "sprite " << int(c.sprite) << " at " << c.x << "," << c.y;
    EXPECT_GT(lib.Get(SpriteLibrary::Builtin(BuiltinSprite::RoundedRect)).border, 0);
    // anti-aliased edge: the circle's rim has partial coverage
    const Image& circle = lib.Get(SpriteLibrary::Builtin(BuiltinSprite::Circle)).image;
    int partial = 0;
    // A row a quarter of the way down crosses the rim at a slant on the left and on the right, so
    // smoothing should leave at least one partly covered pixel on each side.
    for (int x = 0; x < circle.width; ++x) {
        int a = circle.At(x, circle.height / 4).a;
        partial += a > 0 && a < 255;
    }
    EXPECT_GE(partial, 2);
}

TEST(SpriteTest, CreatedSpritesCopyPixelsAndBadHandlesFallBackToWhite) {
    SpriteLibrary lib;
    uint8_t px[2 * 1 * 4] = {10, 20, 30, 40, 50, 60, 70, 80};
    SpriteHandle h = lib.Create(2, 1, px, 0);
    // Changing the source after Create shows that the sprite does not read from the caller's
    // buffer.
    px[0] = 99;
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(lib.Get(h).image.At(0, 0), (Rgba8{10, 20, 30, 40}));
    EXPECT_EQ(lib.Get(h).image.At(1, 0), (Rgba8{50, 60, 70, 80}));
    uint32_t v = lib.Get(h).version;
    // The replacement is also a different size, 1 by 1 where the sprite was 2 by 1. The rising
    // version marks the change.
    lib.Update(h, Image(1, 1, {1, 2, 3, 4}));
    EXPECT_GT(lib.Get(h).version, v);
    const Sprite& fallback = lib.Get(SpriteHandle(777));
    // Addresses are compared, not pixels: a bad handle yields the White sprite itself.
    EXPECT_EQ(&fallback, &lib.Get(SpriteLibrary::Builtin(BuiltinSprite::White)));
    EXPECT_EQ(&lib.Get(SpriteHandle()), &fallback);
}

TEST(ImageTest, AveragesClipFlipsAndPngsAreWritten) {
    Image img(4, 2, {0, 0, 0, 255});
    img.Set(0, 0, {200, 100, 0, 255});
    img.Set(9, 9, {1, 1, 1, 1}); // outside: ignored
    // Columns and rows -5 to 0 are asked for, and only pixel 0, 0 lies inside. Dividing by the 36
    // requested pixels would give a red of about 5 instead of 200.
    EXPECT_EQ(img.Average(-5, -5, 6, 6), (Rgba8{200, 100, 0, 255})) << "clipped to the one pixel";
    // One coloured and one black pixel: (200 + 0) / 2 = 100 and (100 + 0) / 2 = 50.
    EXPECT_EQ(img.Average(0, 0, 2, 1), (Rgba8{100, 50, 0, 255}));
    EXPECT_EQ(img.Average(10, 10, 3, 3), Rgba8{});
    img.FlipVertically();
    // With two rows the flip swaps them, and the coloured pixel keeps its column.
    EXPECT_EQ(img.At(0, 1), (Rgba8{200, 100, 0, 255}));
    EXPECT_EQ(img.At(0, 0), (Rgba8{0, 0, 0, 255}));

    // The process id keeps test runs going on at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("render_image_test_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WritePng(img, path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature starts with a non-text byte, so the letters are read from the second byte
    // on.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::filesystem::remove(path);

    EXPECT_FALSE(WritePng(Image(), path.string(), &error));
    EXPECT_FALSE(WritePng(img, "/nonexistent-dir/x.png", &error));
    // The message has to carry the path, so that a failed save can be traced.
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(NullRendererTest, CountsFramesAndHasNoPixels) {
    NullRenderer r;
    RenderFrame f;
    f.AddMesh(MeshLibrary::Builtin(BuiltinMesh::Cube), glm::mat4(1), Material{});
    // The frame is drawn three times without being cleared. The frame count adds up to 3, while
    // meshDraws starts afresh each time and stays at 1.
    for (int i = 0; i < 3; ++i) {
        r.Begin();
        r.Draw(f);
        r.Present();
    }
    EXPECT_EQ(r.Stats().frames, 3u);
    EXPECT_EQ(r.Stats().meshDraws, 1u) << "per frame";
    EXPECT_EQ(r.Stats().drawCalls, 0u);
    Image img;
    // Callers must look at the result, since a renderer may have no picture to give.
    EXPECT_FALSE(r.ReadPixels(img));
}

TEST(WindowEventsTest, SdlEventsBecomeEngineEventsInDrawablePixels) {
    const glm::vec2 scale(2, 2); // a high-density screen
    const glm::ivec2 drawable(1080, 1920);
    // Translate gets the scale and the drawable size as arguments, so these checks need no open
    // window.
    auto translate = [&](const SDL_Event& e, InputEvent& out) { return Window::Translate(e, scale, drawable, out); };
    InputEvent out;

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.type, InputEventType::PointerDown);
    EXPECT_EQ(out.pointer, 0);
    // Mouse positions arrive in window units and are multiplied by the scale: 100 * 2 = 200 and 50
    // * 2 = 100.
    EXPECT_EQ(out.x, 200.f);
    EXPECT_EQ(out.y, 100.f);
    e.button.button = SDL_BUTTON_RIGHT;
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.type, InputEventType::PointerUp);
    // The left button is pointer 0 and the right one pointer 1.
    EXPECT_EQ(out.pointer, 1);
    e.button.which = SDL_TOUCH_MOUSEID; // SDL's mouse copy of a touch
    // Without this the same touch would be reported twice, once as a finger and once as a mouse.
    EXPECT_FALSE(translate(e, out));

    // SDL_Event is a union, so it is zeroed before each new kind of event to keep old bytes out of
    // the new fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.pointer, -1) << "hovering";
    // Motion events carry a mask of held buttons, unlike the single button number in a press.
    e.motion.state = SDL_BUTTON_LMASK;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.pointer, 0) << "dragging";
    EXPECT_EQ(out.y, 40.f);

    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.type, InputEventType::PointerMove);
    // Finger ids are shifted by kTouchPointerBase; unshifted, finger 1 would have the same number
    // as the right mouse button.
    EXPECT_EQ(out.pointer, kTouchPointerBase + 1);
    // Finger positions are fractions of the window, so they are multiplied by the drawable size
    // and not by the scale: 0.5 * 1080 = 540 and 0.25 * 1920 = 480.
    EXPECT_EQ(out.x, 540.f);
    EXPECT_EQ(out.y, 480.f);

    struct KeyCase {
        SDL_Keycode sym;
        KeyCode key;
    };
    // Letters and digits are checked at both ends of their runs, where an offset mistake would
    // show.
    const KeyCase keys[] = {{SDLK_a, KeyCode::A},          {SDLK_z, KeyCode::Z},       {SDLK_0, KeyCode::Num0},
                            {SDLK_9, KeyCode::Num9},       {SDLK_F5, KeyCode::F5},     {SDLK_ESCAPE, KeyCode::Escape},
                            {SDLK_AC_BACK, KeyCode::AndroidBack}, {SDLK_LEFT, KeyCode::Left},
                            {SDLK_BACKQUOTE, KeyCode::Backquote}};
    for (const auto& k : keys) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sym;
        e.key.repeat = 1;
        ASSERT_TRUE(translate(e, out)) << k.sym;
        EXPECT_EQ(out.type, InputEventType::KeyDown);
        EXPECT_EQ(out.key, k.key) << k.sym;
        EXPECT_TRUE(out.repeat);
    }
    // The event is still the key press left by the last loop pass, so only the key differs from
    // one that was accepted.
    e.key.keysym.sym = SDLK_VOLUMEUP;
    EXPECT_FALSE(translate(e, out)) << "keys the game has no code for are dropped";

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.type, InputEventType::Resize);
    // The event's own size fields are left at zero, so the reported size must come from the
    // drawable argument.
    EXPECT_EQ(out.width, 1080);
    EXPECT_EQ(out.height, 1920);
    e.type = SDL_QUIT;
    ASSERT_TRUE(translate(e, out));
    EXPECT_EQ(out.type, InputEventType::Quit);
}

} // namespace
} // namespace engine
