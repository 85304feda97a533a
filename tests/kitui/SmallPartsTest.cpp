// Tab bar, safe area, privacy link and the online services' start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "kit/shell/OnlineServicesInitializer.h"
#include "kit/ui/Application.h"
#include "kit/ui/TabsUI.h"
#include "tests/storage/TempDir.h"
#include "tests/ui/UiTestUtil.h"

using namespace uitest;
using Trellan::TabButtonUI;
using Trellan::TabsUI;

namespace {

// A bar of three tabs with one page each, opened on the middle tab so that a wrong default of 0
// would be noticed. Button i belongs to the i-th child of the content object, so both lists must
// be built in the same order.
class TabBar : public UiFixture {
protected:
    TabsUI* tabs = nullptr;
    std::vector<TabButtonUI*> buttons;
    std::vector<GameObject*> pages;
    std::vector<std::string> heard;

    void SetUp() override {
        RectTransform* content = CreateUIObject("Pages", root);
        tabs = content->gameObject().AddComponent<TabsUI>();
        tabs->_parentContent = &content->transform();
        tabs->_defaultTab = 1;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(&CreateUIObject("Page" + std::to_string(i), content)->gameObject());
            // Tabs stand 180 apart and are 160 wide, which leaves a gap of 20, so a tap in the
            // middle of one cannot reach its neighbour.
            auto* b = Make<TabButtonUI>("Tab" + std::to_string(i), {90.f + 180.f * float(i), 60}, {160, 100});
            b->uiButton = b->gameObject().AddComponent<Button>();
            buttons.push_back(b);
        }
        tabs->_tabButtons = buttons;
        // The current tab is read inside the callback, next to the new index. An entry such as 1>2
        // therefore proves that listeners run before the current tab changes.
        tabs->AddOnTabChange([this](int to) { heard.push_back(std::to_string(tabs->CurrentTab()) + ">" + std::to_string(to)); });
        // The fields above are filled in before this first frame, after which the tests expect the
        // default tab to be selected.
        rt.Step(1.f / 60);
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (GameObject* p : pages) out.push_back(p->activeSelf());
        return out;
    }
    // Taps go through the simulated finger at the centre of the button's present world rectangle,
    // so a lifted tab is hit where it stands now.
    void TapTab(int i) {
        Rect r = RectOfC(buttons[size_t(i)])->worldRect();
        finger.Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
};

} // namespace

TEST_F(TabBar, StartsOnTheDefaultTabAndATapSwitchesPageAndLift) {
    EXPECT_EQ(tabs->CurrentTab(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(buttons[1]->uiButton->interactable);

    // 30 frames give the lift time to settle: the chosen tab ends 42 units up and the old one
    // returns to 0.
    TapTab(2);
    rt.RunFrames(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"1>2"})) << "hearers see the old tab";
    EXPECT_EQ(tabs->CurrentTab(), 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(buttons[1]->uiButton->interactable);
    EXPECT_FALSE(buttons[2]->uiButton->interactable);
    EXPECT_NEAR(RectOfC(buttons[2])->anchoredPosition().y, 42.f, 0.01f);
    EXPECT_NEAR(RectOfC(buttons[1])->anchoredPosition().y, 0.f, 0.01f);
}

// Tries both ways in, the direct call and the tap. Neither may notify listeners or touch the pages
// when the tab is already current.
TEST_F(TabBar, TheSelectedTabRaisesNothing) {
    tabs->SelectTab(1);
    TapTab(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

// The lower anchor is 80 / 2400, about 0.033, and the upper one (80 + 2220) / 2400, about 0.958.
// No frame is stepped, so the anchors must be set while the component is being added.
TEST(SafeArea, AnchorsFollowTheSafeAreaAsFractionsOfTheScreen) {
    Runtime rt;
    auto& screen = rt.Service<Screen>();
    screen.SetResolution(1080, 2400);
    screen.SetSafeArea(Rect(0, 80, 1080, 2220));
    RectTransform* r = CreateUIObject("Safe", static_cast<Transform*>(nullptr));
    r->gameObject().AddComponent<Trellan::SafeAreaAdjuster>();
    EXPECT_NEAR(r->anchorMin().x, 0.f, 1e-5f);
    EXPECT_NEAR(r->anchorMin().y, 80.f / 2400.f, 1e-5f);
    EXPECT_NEAR(r->anchorMax().x, 1.f, 1e-5f);
    EXPECT_NEAR(r->anchorMax().y, 2300.f / 2400.f, 1e-5f);
}

TEST(PrivacyLink, OnlyHttpsAddressesReachTheBrowser) {
    std::vector<std::string> opened;
    // The opener is static and holds a reference to the local vector, so it has to be cleared
    // before this test returns.
    Trellan::Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://gearrunner.example.com/privacy", true},
        {"HTTPS://gearrunner.example.com/privacy?lang=en", true},
        {"http://gearrunner.example.com/privacy", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n[error] forged", false},
        {"https://example.com/\"; rm -rf ~", false},
        {"", false},
    };
    // The return value and the recorded calls are checked separately, since a refused address must
    // neither report success nor reach the opener.
    for (const Case& c : cases) {
        engine::LogCapture log;
        opened.clear();
        EXPECT_EQ(Trellan::Application::OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        if (!c.opens) {
            EXPECT_TRUE(log.Contains("refused")) << c.url;
            // One refused address contains a line break. It must not come through into the log,
            // where its second half would look like an entry of its own.
            for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
        }
    }
    Trellan::Application::SetUrlOpener(nullptr);
}

// Nothing on the PATH can start a browser: the link says so in one line, with the page.
TEST(Application, AnAddressNoBrowserCanOpenIsReportedInOneLine) {
#if defined(__linux__) && !defined(__ANDROID__)
    // An empty directory as the whole PATH leaves no program to find by name, whatever is
    // installed on the machine.
    testutil::TempDir empty;
    const char* was = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = was ? was : "";
    setenv("PATH", empty.Path().c_str(), 1);
    engine::LogCapture log;
    const bool opened = Trellan::Application::OpenURL("https://example.org/privacy");
    // PATH is put back before the first check, because a failing ASSERT leaves the test at once
    // and later tests would inherit the empty directory.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.Contains("no browser can be started")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("https://example.org/privacy"));
#else
    GTEST_SKIP() << "the phone opens links through its own intent";
#endif
}

TEST(OnlineServices, ReportOnceOnALaterFrame) {
    struct Case {
        const char* environment;
        bool ok;
    };
    for (const Case c : {Case{"production", true}, Case{"", false}}) {
        Runtime rt;
        Trellan::OnlineServicesInitializer init;
        init.environment = c.environment;
        std::vector<bool> reports;
        init.AddOnInitialized([&](bool ok) { reports.push_back(ok); });
        init.Initialize();
        EXPECT_TRUE(reports.empty()) << "nothing waits for the start-up";
        rt.RunFrames(3);
        // Comparing the whole vector checks the value and also that exactly one report arrived
        // within the three frames.
        EXPECT_EQ(reports, std::vector<bool>{c.ok}) << c.environment;
        EXPECT_EQ(init.IsInitialized(), c.ok);
    }
}

// Initialize answers on a later frame, so destroying the object in between makes the answer arrive
// with nobody left to take it. The test has no expectation of its own: it passes if those frames
// run without a memory error.
TEST(OnlineServices, AnInitializerGoneBeforeTheAnswerIsNotTouched) {
    Runtime rt;
    auto init = std::make_unique<Trellan::OnlineServicesInitializer>();
    init->Initialize();
    init.reset();
    rt.RunFrames(3); // the sanitizers catch a late write
}
