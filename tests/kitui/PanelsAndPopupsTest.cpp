// Panel fades and hooks, popup hiding, and the canvas's ratio and visibility switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Popups.h"
#include "kit/ui/UIManager.h"

using namespace Trellan;
using engine::ui::CanvasGroup;

namespace {

// One frame at sixty per second. The frame counts below read the same way, so 6 frames are 0.1 s
// and 30 are 0.5 s.
constexpr float kDt = 1.f / 60.f;

// Each hook appends a token with a trailing space, so a single string compare checks which hooks
// ran, how often and in what order. The log pointer is not checked, so it must be set before the
// first Open or Close.
struct RecordingPanel : UIPanel {
    std::string* log = nullptr;
    void BeforeOpen() override { *log += "BO "; }
    // The alpha goes into the log as a whole percentage, cut down rather than rounded. It shows
    // how far the fade had come when the hook ran.
    void AfterOpen() override { *log += "AO(" + std::to_string(int(canvasGroup()->alpha * 100)) + ") "; }
    void BeforeClose() override { *log += "BC "; }
    void AfterClose() override { *log += "AC "; }
};

// Its own log: OnInit runs as the component is created.
struct RecordingPopup : IPopup {
    std::string log;
    void OnInit() override { log += "init "; }
    void OnShow() override { log += "show "; }
    void OnHide() override { log += "hide "; }
};

RecordingPopup* MakePopup() {
    auto* rt = engine::ui::CreateUIObject("Popup", static_cast<engine::Transform*>(nullptr));
    return rt->gameObject().AddComponent<RecordingPopup>();
}

// The log is attached only after AddComponent returns, so T must not write to it while it is being
// created. That is why the popup, whose OnInit logs, carries its own string and has its own maker.
template <class T>
T* Make(std::string* log) {
    auto* rt = engine::ui::CreateUIObject("Panel", static_cast<engine::Transform*>(nullptr));
    T* t = rt->gameObject().template AddComponent<T>();
    t->log = log;
    return t;
}

} // namespace

// No frame is stepped here, so both hooks and the deactivation have to happen inside Close itself.
TEST(Panel, CloseWithoutTimeDeactivatesWithinTheCall) {
    engine::Runtime rt;
    std::string log;
    auto* p = Make<RecordingPanel>(&log);
    p->Close(0, 0);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(log, "BC AC ");
}

// The fade of 0.2 s is 12 frames. At 6 frames the alpha is checked only loosely, which leaves the
// easing curve free, and at 14 frames it must be exactly full. With the time scale at zero, a fade
// on game time would stay at 0.
TEST(Panel, OpenRunsAfterOpenAsTheFadeStartsAndFadesInRealTime) {
    engine::Runtime rt;
    engine::Time::SetTimeScale(0); // panels still open while the game is stopped
    std::string log;
    auto* p = Make<RecordingPanel>(&log);
    p->Open(0.2f, 0);
    EXPECT_EQ(log, "BO AO(0) ");
    rt.RunFrames(6);
    EXPECT_GT(p->canvasGroup()->alpha, 0.2f);
    EXPECT_LT(p->canvasGroup()->alpha, 0.9f);
    rt.RunFrames(8);
    EXPECT_FLOAT_EQ(p->canvasGroup()->alpha, 1.f);

    p->Close(0, 0);
    log.clear();
    p->gameObject().SetActive(true); // as the UI manager does before opening
    p->Open(0.2f, 0.5f);
    // The delay of 0.5 s is 30 frames, so 29 frames fall just short of it and 31 just past it.
    rt.RunFrames(29);
    EXPECT_EQ(log, "BO ") << "AfterOpen waits for the delay";
    rt.RunFrames(2);
    EXPECT_EQ(log, "BO AO(0) ");
}

// The close fade lasts 18 frames and is cut off after 6. The 30 frames that follow run well past
// its old end, so a close left pending would show up as a deactivated panel.
TEST(Panel, APanelOpenedAgainDuringItsCloseFadeStaysOpen) {
    engine::Runtime rt;
    std::string log;
    auto* p = Make<RecordingPanel>(&log);
    p->Open(0, 0);
    p->Close(0.3f, 0);
    rt.RunFrames(6);
    p->Open(0, 0);
    rt.RunFrames(30);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(p->canvasGroup()->alpha, 1.f);
}

// The two checks bracket the length of the hide: still active after 25 frames, gone after 35.
// Input is already off during the fade, so a button on a vanishing popup cannot be pressed.
TEST(Popup, HideFadesThenDeactivatesThenRunsTheActionThenOnHide) {
    engine::Runtime rt;
    auto* p = MakePopup();
    std::string& log = p->log;
    p->Show([&] { log += "action "; });
    EXPECT_EQ(log, "init show ");
    p->Hide();
    rt.RunFrames(25);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_FALSE(p->gameObject().GetComponent<CanvasGroup>()->interactable);
    rt.RunFrames(10);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(log, "init show action hide ");
    p->Show();
    p->Hide();
    rt.RunFrames(40);
    EXPECT_EQ(log, "init show action hide show hide ") << "the old action is not run again";
}

// A second Show on an open popup runs OnShow again but replaces the stored action, so one Hide
// runs one action.
TEST(Popup, OnlyTheLatestShowsActionRuns) {
    engine::Runtime rt;
    auto* p = MakePopup();
    std::string& log = p->log;
    p->Show([&] { log += "first "; });
    p->Show([&] { log += "second "; });
    p->Hide();
    rt.RunFrames(40);
    EXPECT_EQ(log, "init show show second hide ");
}

// 15 frames land inside the hide fade, as the previous tests put its end after frame 25. The next
// 40 pass that end, and neither an action nor OnHide may appear until the popup is hidden again.
TEST(Popup, ShownAgainDuringTheHideFadeItStaysUpAndTheOldActionIsDropped) {
    engine::Runtime rt;
    auto* p = MakePopup();
    std::string& log = p->log;
    p->Show([&] { log += "old "; });
    p->Hide();
    rt.RunFrames(15);
    p->Show([&] { log += "new "; });
    rt.RunFrames(40);
    EXPECT_TRUE(p->gameObject().activeSelf());
    auto* group = p->gameObject().GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(log, "init show show ");
    p->Hide();
    rt.RunFrames(40);
    EXPECT_EQ(log, "init show show new hide ");
}

TEST(MainCanvas, RatioPicksTheTabletMatchOnWideScreens) {
    struct Case {
        int w, h;
        float match;
    };
    // 1000 / 1500 is 0.67, above the threshold of 0.6, and picks the tablet match. 900 / 1950 is
    // 0.46 and picks the default. The 0.5 given to CreateCanvas equals neither expected value.
    for (Case c : {Case{1000, 1500, 1.f}, Case{900, 1950, 0.f}}) {
        engine::Runtime rt;
        rt.Service<engine::Screen>().SetResolution(c.w, c.h);
        engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Main", 0, {1080, 1920}, 0.5f);
        auto* main = canvas->gameObject().AddComponent<UICanvasMain>();
        main->_ratioThreshold = 0.6f;
        main->_ratioTablet = 1;
        main->_ratioDefault = 0;
        main->UpdateRatio();
        EXPECT_EQ(canvas->gameObject().GetComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight, c.match)
            << c.w << "x" << c.h;
    }
}

TEST(MainCanvas, TheVisibilitySwitchHidesThenShowsTheWholeUI) {
    engine::Runtime rt;
    engine::di::SignalBus bus;
    bus.DeclareSignal<SRUIToggleSignal>();
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Main", 0, {1080, 1920}, 0);
    auto* main = canvas->gameObject().AddComponent<UICanvasMain>();
    main->Construct(bus);
    auto* group = canvas->gameObject().GetComponent<CanvasGroup>();
    bus.Fire<SRUIToggleSignal>();
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    bus.Fire<SRUIToggleSignal>();
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    // Destroy takes effect at the end of the frame, hence the step before counting. The bus is
    // declared after the runtime and so dies first, which is why the canvas has to drop its
    // subscription by itself when destroyed.
    engine::Destroy(&canvas->gameObject());
    rt.Step(kDt);
    EXPECT_EQ(bus.SubscriberCount<SRUIToggleSignal>(), 0);
}
