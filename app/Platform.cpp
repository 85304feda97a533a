/*
 * Composes the game around one runtime and drives it in one of three ways: a real-time window
 * loop, a fixed-step headless run, or a fixed-step run in a hidden window that ends in a PNG.
 * RunGame sets up the random seed, services, scene list and, where needed, window and renderer
 * before it starts the game and picks the loop. The loops reach the game through the runtime's
 * services and active scene and the project's container and signal bus. Their return value is the
 * exit code: 0 when done, 1 when the display, OpenGL or the image failed.
 */
#include "app/Platform.h"

#include "app/DesktopServices.h"
#include "app/FramePacer.h"
#include "app/Showcase.h"
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "app/Lifecycle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugPanel.h"
#include "engine/haptics/Rumble.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"
#include "engine/scene/Graphics.h"
#include "game/player/gun/GunEvolve.h"
#include "halcyra/AdsManager.h"
#include "halcyra/Halcyra.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "game/meta/pass/PassUi.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Application.h"
#include "kit/ui/MainCanvas.h"

namespace app {
namespace {

// Runs that use this step advance game time by frame count, whatever the wall clock does: 150
// frames are 2.5 seconds of play.
constexpr float kFixedDelta = 1.f / 60.f;

// Gives the render target and the screen the same size before any window exists. Headless and
// screenshot runs keep this size; a windowed run replaces it through ApplyDisplay once the real
// drawable size is known.
void ApplySize(engine::Runtime& rt, glm::ivec2 size) {
    rt.Service<engine::Graphics>().SetTargetSize(size);
    rt.Service<engine::Screen>().SetResolution(size.x, size.y);
}

// Leaving out a default case lets the compiler warn when a state is added; the return after the
// switch covers a value outside the enum.
const char* StateName(Trellan::GameState state) {
    switch (state) {
    case Trellan::GameState::Start: return "start";
    case Trellan::GameState::Game: return "playing";
    case Trellan::GameState::Pause: return "paused";
    case Trellan::GameState::End: return "ended";
    case Trellan::GameState::CalendarEnd: return "calendar ended";
    }
    return "unknown";
}

int RunHeadless(const Options& o, engine::Runtime& rt, Trellan::GameApp& game) {
    // With no window to close, a run without --frames needs an end of its own: 600 frames, ten
    // seconds of game time.
    int frames = o.frames < 0 ? 600 : o.frames;
    rt.RunFrames(frames, kFixedDelta);
    // A headless run says what it did, so a user sees more than a silent exit.
    std::printf("%s\n", HeadlessSummary(game, frames).c_str());
    return 0;
}

// The run under way with the gun a few years on: three hands firing, two, or the
// golden guns of a gold gate.
bool StageGuns(Trellan::GameApp& game, const std::string& at) {
    engine::Runtime& rt = game.runtime();
    engine::Scene* scene = rt.activeScene();
    auto* keeper = scene ? scene->FindObjectOfType<Game::GunEvolveController>(true) : nullptr;
    // Leaves before a signal is fired, so the caller still captures the screen as it stood.
    if (!keeper) return false;
    auto& bus = game.project().Bus();
    bus.Fire(Trellan::OnButtonStartClickedSignal{});
    if (at == "two-guns") keeper->OnTripleGunDisable();
    rt.RunFrames(50, kFixedDelta);
    // Caught mid-change: the floating label rising, the bar filling, the new era's guns out.
    keeper->IncreaseYear(6, false);
    // Fired after the year change, so both share the 14 frames below, about 0.23 seconds.
    if (at == "gold") bus.Fire(Trellan::OnGoldActivateSignal{false});
    rt.RunFrames(14, kFixedDelta);
    return true;
}

// Needs o.frames to be set, which ParseOptions sees to for captures. Those frames bring the game
// to its base screen, and a branch then stages the asked one with extra frames on top: `pass` runs
// 150 + 30 = 180 by default. `loading` and `start` have no branch, as the frame count alone
// selects them. A screen that cannot be staged is reported on stderr, but the picture is still
// written and the exit code stays 0.
int RunScreenshot(const Options& o, engine::Runtime& rt, engine::GLRenderer& gl, Trellan::GameApp& game) {
    rt.RunFrames(o.frames, kFixedDelta);
    if (o.screenshotAt == "level-end" || o.screenshotAt == "failed") {
        // Tapped to start, then ended at once: the panel and its upgrade row.
        game.project().Bus().Fire<Trellan::OnButtonStartClickedSignal>();
        // The run is started by the signal above before the flow is told to end it; the 90 frames
        // that follow give the end panel 1.5 seconds to appear.
        auto& flow = game.project().GetContainer().Resolve<Trellan::GameManager>();
        if (o.screenshotAt == "failed") flow.GameFailed(0);
        else flow.GameCompleted(0);
        rt.RunFrames(90, kFixedDelta);
    }
    if (o.screenshotAt == "guns" || o.screenshotAt == "two-guns" || o.screenshotAt == "gold") {
        if (!StageGuns(game, o.screenshotAt)) std::fprintf(stderr, "gearrunner: no guns to show\n");
    }
    if (o.screenshotAt == "settings") {
        if (!Trellan::ShowSettingsPopup(rt)) std::fprintf(stderr, "gearrunner: no settings popup to show\n");
        rt.RunFrames(3, kFixedDelta);
    }
    if (o.screenshotAt == "debug-panel") {
        rt.Service<engine::DebugPanel>().Open();
        rt.RunFrames(3, kFixedDelta);
    }
    if (o.screenshotAt == "developer") {
        engine::Scene* scene = rt.activeScene();
        auto* panel = scene ? scene->FindObjectOfType<Trellan::DevelopmentPanel>(true) : nullptr;
        if (panel) panel->OpenPanel();
        else std::fprintf(stderr, "gearrunner: no developer canvas to show\n");
        rt.RunFrames(3, kFixedDelta);
    }
    if (o.screenshotAt == "pass") {
        if (!Game::ShowPassPopup(rt)) std::fprintf(stderr, "gearrunner: no pass popup to show\n");
        rt.RunFrames(30, kFixedDelta);
    }
    if (o.screenshotAt == "test-ad") {
        // The SDK's threads load the test ad in wall time; the frames wait for it.
        for (int i = 0; i < 600 && !halcyra::AdsManager::IsRewardedReady(); ++i) {
            // Up to 600 rounds with a 5 ms sleep each, so loading gets at least 3 seconds of wall
            // time before the attempt to show the ad is made anyway. The wait ends early once the
            // ad is ready.
            rt.Step(kFixedDelta);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!halcyra::AdsManager::ShowRewarded([] {})) std::fprintf(stderr, "gearrunner: no test ad to show\n");
        rt.RunFrames(60, kFixedDelta);
    }
    // Draw once more explicitly so the pixels read are this frame's.
    auto& gfx = rt.Service<engine::Graphics>();
    gfx.Render();
    engine::Image image;
    if (!gl.ReadPixels(image)) {
        std::fprintf(stderr, "gearrunner: could not read the rendered frame back\n");
        return 1;
    }
    std::string err;
    if (!engine::WritePng(image, o.screenshot, &err)) {
        std::fprintf(stderr, "gearrunner: could not write %s: %s\n", o.screenshot.c_str(), err.c_str());
        return 1;
    }
    engine::Log::Info("wrote ", o.screenshot, " (", image.width, "x", image.height, ")");
    return 0;
}

// The events that count as the player touching the game for the frame pacer. Resize, focus and app
// events do not.
bool IsInput(engine::InputEventType t) {
    using T = engine::InputEventType;
    return t == T::PointerDown || t == T::PointerMove || t == T::PointerUp || t == T::Scroll || t == T::KeyDown ||
           t == T::KeyUp;
}

// Each pass handles events, steps the game, presents, then waits for the pacer. The loop ends when
// the window or the game asks to quit, or when the --frames count is reached.
int RunWindowed(const Options& o, Trellan::GameApp& game, engine::Window& window, engine::GLRenderer* gl) {
    engine::Runtime& rt = game.runtime();
    auto& input = rt.Service<engine::Input>();
    // The start panel only waits for its tap; untouched, it may run at the idle rate.
    const auto* flow = game.project().GetContainer().TryResolve<Trellan::GameManager>();
    auto& life = rt.Service<engine::AppLifecycle>();
    using Clock = std::chrono::steady_clock;
    // Taken just before the loop, so the first step does not include the start-up time.
    auto last = Clock::now();
    int frame = 0;
    FramePacer pacer;
    bool startShown = false;
    while (!window.QuitRequested() && !Trellan::Application::quitRequested()) {
        bool touched = false;
        for (const engine::InputEvent& e : window.PollEvents()) {
            touched = touched || IsInput(e.type);
            // Has to come before HandleAppEvent, whose true result for background and foreground
            // skips the rest of the body. Losing focus only tells the SDK; the runtime keeps
            // stepping, and only going to the background pauses it.
            if (e.type == engine::InputEventType::EnterBackground || e.type == engine::InputEventType::FocusLost)
                halcyra::Halcyra::OnApplicationPause(true);
            if (e.type == engine::InputEventType::EnterForeground || e.type == engine::InputEventType::FocusGained)
                halcyra::Halcyra::OnApplicationPause(false);
            // Events handled there never reach the game's input. A resize does, after the display
            // has been updated, so the new size is in place when it is pushed.
            if (HandleAppEvent(e, rt, &window, gl)) continue;
            if (e.type == engine::InputEventType::Resize) ApplyDisplay(rt, window);
            input.Push(e);
        }
        // Events are still polled on each pass, which is how the foreground event gets in to end
        // the pause.
        if (life.paused()) {
            // In the background: no frames, and no jump in time on the way back.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Caps the step after a stall: a two-second hang moves the game on by 0.25 seconds, not by
        // two.
        rt.Step(dt > 0.25f ? 0.25f : dt);
        // The renderer swaps only when the frame changed something on screen.
        if (gl) gl->Present();
        else window.SwapBuffers();
        // Checked after the step, so --frames 0 still runs one frame, as --frames 1 does. With -1
        // the counter is not touched.
        if (o.frames >= 0 && ++frame >= o.frames) break;
        pacer.SetTarget(Trellan::Application::targetFrameRate());
        // Without a bound GameManager this stays false, and the pacer is not told that the game is
        // waiting.
        const bool waiting = flow && flow->GetState() == Trellan::GameState::Start;
        if (waiting && !startShown) {
            startShown = true;
            engine::Log::Info("the start panel is up"); // tools/idle-cpu waits for this line
        }
        pacer.Note(Clock::now(), touched, waiting);
        pacer.Wait();
    }
    // Every way out of the loop passes here, the frame limit included, so the SDK hears of the
    // quit once.
    halcyra::Halcyra::OnApplicationQuit();
    return 0;
}

} // namespace

namespace {
// What the summary line reports, each when the project binds it.
struct SummarySources {
    Trellan::LevelManager* levels = nullptr;
    Trellan::GameManager* flow = nullptr;
    Trellan::CurrencyManager* wallet = nullptr;
    // Filled in through di::Inject in HeadlessSummary; the parameter types say what is looked up.
    // Optional lets a manager that is not bound arrive as null.
    void Construct(engine::di::Optional<Trellan::LevelManager> l, engine::di::Optional<Trellan::GameManager> f,
                   engine::di::Optional<Trellan::CurrencyManager> w) {
        levels = l;
        flow = f;
        wallet = w;
    }
};
} // namespace

std::string HeadlessSummary(Trellan::GameApp& game, int frames) {
    // Builds a line such as "gearrunner: ran 600 frames headless; level 3, playing, money 120". A
    // part whose manager is null is left out.
    std::string line = "gearrunner: ran " + std::to_string(frames) + " frames headless";
    SummarySources sources;
    engine::di::Inject(sources, game.project().GetContainer());
    // Binds by position, so these names must follow the order of the fields in SummarySources, and
    // a new field needs a name here too.
    auto [levels, flow, wallet] = sources;
    if (levels) line += "; level " + std::to_string(levels->GetEndlessLevelIndex());
    if (flow) line += ", " + std::string(StateName(flow->GetState()));
    if (wallet)
        line += ", money " + std::to_string(static_cast<long long>(wallet->Get(Trellan::CurrencyType::Money)));
    return line;
}

int RunGame(const Options& o) {
    engine::Runtime runtime;
    // Seeded before the services and the game are built, so random draws they make from this
    // service already follow the seed.
    if (o.hasSeed) runtime.Service<engine::Random>().Seed(o.seed);
    DesktopServices::Options sdkOptions;
    sdkOptions.mediation.closeAtEnd = o.headless; // nobody presses a headless close button

    DesktopServices services(sdkOptions);
    // The upgrade buttons offer the skip-it path once the test ad has loaded, which
    // happens in wall time: captures of the game's screens load none, so each is the
    // same on every machine (the test-ad capture loads its own).
    if (!o.screenshot.empty() && o.screenshotAt != "test-ad") services.mediation().SetFailing(true);
    std::vector<Trellan::SceneEntry> buildList = Trellan::GameBuildList();
    // Appended last, so the indices of the game's own scenes, which LoadingSceneIndex relies on,
    // do not shift.
    buildList.push_back({"Showcase", [](Trellan::GameApp&, engine::Scene& scene) { BuildShowcaseScene(scene); }});
    Trellan::GameApp game(runtime, std::move(buildList));
    services.Attach(runtime);
    game.AddProjectInstaller(services.ProjectInstaller());
    auto& gfx = runtime.Service<engine::Graphics>();
    glm::ivec2 size{o.width, o.height};
    ApplySize(runtime, size);

    engine::Window window;
    engine::GLRenderer* gl = nullptr;
    const bool screenshot = !o.screenshot.empty();
    // A screenshot needs a GL context even with --headless, so it opens a hidden window all the
    // same. This also means gl is set whenever RunScreenshot is called.
    if (!o.headless || screenshot) {
        engine::WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.hidden = screenshot;
        std::string err = window.Open(wo);
        if (!err.empty()) {
            std::fprintf(stderr,
                         "gearrunner: no display could be opened (%s); run with --headless, or with "
                         "--screenshot FILE.png under a virtual display such as xvfb-run\n",
                         err.c_str());
            return 1;
        }
        auto renderer = std::make_unique<engine::GLRenderer>(gfx.assets());
        // Must follow window.Open, which provides the GL context. An empty string means success
        // for both calls.
        if (std::string e = renderer->Init(); !e.empty()) {
            std::fprintf(stderr, "gearrunner: OpenGL could not start (%s); run with --headless\n", e.c_str());
            return 1;
        }
        // A capture draws at exactly the asked size and opens no audio or rumble device. The
        // windowed branch takes its size from the window, whose pixels can differ from the request
        // on a dense display.
        if (screenshot) {
            renderer->SetOffscreenTarget(o.width, o.height);
            renderer->SetRetained(true); // composed the way the window composes
        } else {
            renderer->SetWindowTarget(&window);
            ApplyDisplay(runtime, window);
            runtime.Service<engine::AudioSystem>().OpenDevice();
            runtime.Service<engine::Rumble>().OpenDevice();
        }
        // Taken before the move: gfx owns the renderer from here on, and gl stays usable until
        // SetRenderer(nullptr) below.
        gl = renderer.get();
        gfx.SetRenderer(std::move(renderer));
    }

    game.Start(o.scene == "showcase" ? runtime.SceneIndex("Showcase") : Trellan::GameApp::LoadingSceneIndex);
    // The screenshot test comes first, so --screenshot together with --headless makes a picture
    // instead of a summary line.
    int code = screenshot ? RunScreenshot(o, runtime, *gl, game)
                          : (o.headless ? RunHeadless(o, runtime, game) : RunWindowed(o, game, window, gl));
    // GL objects go while the window's context still exists.
    gfx.SetRenderer(nullptr);
    return code;
}

} // namespace app
