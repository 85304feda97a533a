// The app's life on a phone: SDL's app events reach the window loop as engine
// events, background and foreground reach the components that listen, and the
// screen takes its density and safe area in one place.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "app/Lifecycle.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Window.h"
#include "kit/components/SceneComponents.h"

namespace {

using engine::InputEventType;

TEST(AppEvents, SdlAppEventsBecomeEngineEvents) {
    struct Case {
        uint32_t sdl;
        InputEventType want;
    };
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, InputEventType::EnterBackground},
        {SDL_APP_DIDENTERFOREGROUND, InputEventType::EnterForeground},
        {SDL_APP_LOWMEMORY, InputEventType::LowMemory},
        {SDL_APP_TERMINATING, InputEventType::Terminating},
        {SDL_RENDER_DEVICE_RESET, InputEventType::RenderDeviceReset},
    };
    for (const Case& c : cases) {
        // Both the event and the result are made afresh for each row, so a type left over from the
        // row before cannot make a missing mapping pass.
        SDL_Event e{};
        e.type = c.sdl;
        engine::InputEvent out;
        ASSERT_TRUE(engine::Window::Translate(e, {1, 1}, {100, 100}, out)) << c.sdl;
        EXPECT_EQ(out.type, c.want) << c.sdl;
    }
}

// Appends each pause value it hears to a vector that the test owns. The log pointer must be set
// before the first app event, because the callback uses it without a null check.
class Heard : public Trellan::ApplicationStateListener {
public:
    std::vector<bool>* log = nullptr;
    void OnApplicationPause(bool paused) override { log->push_back(paused); }
};

TEST(AppEvents, BackgroundAndForegroundReachEnabledListenersOncePerChange) {
    engine::Runtime rt;
    std::vector<bool> a, b;
    auto* first = rt.CreateObject("first")->AddComponent<Heard>();
    first->log = &a;
    engine::GameObject* other = rt.CreateObject("second");
    auto* second = other->AddComponent<Heard>();
    second->log = &b;
    rt.Step(1.f / 60);

    // HandleAppEvent answers true when it has used up the event, so the helper expects that of
    // every app event sent here, including the repeated one.
    auto send = [&](InputEventType t) {
        engine::InputEvent e;
        e.type = t;
        EXPECT_TRUE(app::HandleAppEvent(e, rt, nullptr, nullptr));
    };
    send(InputEventType::EnterBackground);
    send(InputEventType::EnterBackground); // SDL may say it twice
    EXPECT_TRUE(rt.Service<engine::AppLifecycle>().paused());
    // The second object is switched off while the app is paused. It has already heard true and
    // misses the false that follows, so its log stays one entry long.
    other->SetActive(false);
    send(InputEventType::EnterForeground);
    EXPECT_FALSE(rt.Service<engine::AppLifecycle>().paused());
    // These two are used up as well but are no pause change, so neither log may grow: the first
    // listener still ends with exactly true, false.
    send(InputEventType::LowMemory);
    send(InputEventType::Terminating);

    EXPECT_EQ(a, (std::vector<bool>{true, false}));
    EXPECT_EQ(b, (std::vector<bool>{true})) << "a disabled listener hears nothing";

    engine::InputEvent tap;
    tap.type = InputEventType::PointerDown;
    EXPECT_FALSE(app::HandleAppEvent(tap, rt, nullptr, nullptr)) << "other events go on to the input system";
}

TEST(AppEvents, TheSafeAreaIsTheScreenLessTheSystemInsets) {
    engine::Window w;
    engine::WindowOptions o;
    o.hidden = true;
    o.width = 200;
    o.height = 400;
    // Open returns an error text that is empty on success. A machine that cannot open a window
    // skips the test instead of failing it.
    if (std::string error = w.Open(o); !error.empty()) GTEST_SKIP() << error;
    engine::Runtime rt;
    auto& screen = rt.Service<engine::Screen>();
    // The expected numbers come from the drawable size the window reports, not from the 200 by 400
    // asked for, since the two can differ.
    const glm::ivec2 size = w.DrawableSize();

    engine::Window::SetSystemInsets(0, 30, 0, 10); // a cutout on top, a gesture bar below
    app::ApplyDisplay(rt, w);
    EXPECT_EQ(screen.Width(), size.x);
    EXPECT_EQ(screen.Height(), size.y);
    EXPECT_GT(screen.Dpi(), 0.f);
    // The rectangle counts y upward, so the bottom inset of 10 becomes its y, while top and bottom
    // together, 30 + 10 = 40, come off the height. A drawable 400 pixels high would leave 360.
    const engine::Rect safe = screen.SafeArea(); // from the bottom-left
    EXPECT_FLOAT_EQ(safe.y, 10);
    EXPECT_FLOAT_EQ(safe.height, float(size.y - 40));
    EXPECT_FLOAT_EQ(safe.x, 0);
    EXPECT_FLOAT_EQ(safe.width, float(size.x));

    // The insets are set through a static call and belong to no single window, so zeroing them
    // also keeps them from leaking into later tests. ApplyDisplay has to run again before the
    // screen shows the change.
    engine::Window::SetSystemInsets(0, 0, 0, 0);
    app::ApplyDisplay(rt, w);
    EXPECT_FLOAT_EQ(screen.SafeArea().height, float(size.y)) << "no insets: the whole screen";
}

} // namespace
