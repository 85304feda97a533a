/*
 * Runs the settings download against an HTTP server on the loopback interface and checks what each
 * kind of answer does to the log lines and the ad unit ids. A test picks the answer, then calls
 * Download for the request alone or StartSdk to follow its effect through to ad loading. The
 * fixture's ids end in -unit and act as the backup, while the server's main ad unit ids end in
 * -dl, so an id shows where it came from. The handler runs on a server thread, so what it shares
 * with the test is atomic or guarded by the mutex.
 */
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "halcyra/AdsManager.h"
#include "halcyra/HttpClient.h"
#include "tests/halcyra/HalcyraFixture.h"

namespace halcyra::testing {
namespace {

// Full and MissingBanner can be read; NoData, Malformed and WrongType arrive as successful
// responses with an unusable body; NotFound fails by its status; Never holds the request past the
// client's timeout.
enum class Answer { Full, MissingBanner, NoData, Malformed, WrongType, NotFound, Never };

// The settings service on the loopback interface.
class SettingsServer {
public:
    std::atomic<Answer> answer{Answer::Full};

    SettingsServer() {
        server_.Get("/appInfo/mobileClient", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // This lock must end before the switch, because the Never case takes the same
                // non-recursive mutex again. Recording comes first, so the parameters are known
                // even for a request that fails.
                std::lock_guard lock(m_);
                platform_ = req.get_param_value("platform");
                bundleId_ = req.get_param_value("bundleId");
            }
            switch (answer.load()) {
            case Answer::Full: res.set_content(Body(true), "application/json"); break;
            case Answer::MissingBanner: res.set_content(Body(false), "application/json"); break;
            case Answer::NoData: res.set_content(R"({"status":"ok"})", "application/json"); break;
            // The text ends after 23 characters, just where a value is due, so the JSON reader
            // stops at column 24, as the expected error says.
            case Answer::Malformed: res.set_content(R"({"data": {"maxISAdUI": )", "application/json"); break;
            case Answer::WrongType: res.set_content(R"({"data":{"maxISAdUI":5,"maxRVAdUI":"rv-dl"}})", "application/json"); break;
            case Answer::NotFound: res.status = 404; break;
            case Answer::Never: {
                std::unique_lock lock(m_);
                // Waiting gives up the mutex, so Platform, BundleId and the destructor can still
                // take it. The 10 s limit lies far beyond the 400 ms request timeout, and the
                // destructor's release ends the wait sooner.
                released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
                res.set_content(Body(true), "application/json");
                break;
            }
            }
        });
        // Binding happens before the thread starts, so port_ is set by the time Address can be
        // called. The wait below makes sure that the first request, or the destructor's stop,
        // finds the server running.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SettingsServer() {
        {
            // The flag changes under the mutex so that a handler between its check and its sleep
            // cannot miss the wake-up. Releasing comes before stop and join, which would otherwise
            // sit out the rest of a held request.
            std::lock_guard lock(m_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Platform() {
        std::lock_guard lock(m_);
        return platform_;
    }
    std::string BundleId() {
        std::lock_guard lock(m_);
        return bundleId_;
    }

private:
    // Without the banner the key is left out altogether, not sent as an empty string.
    static std::string Body(bool withBanner) {
        std::string banner = withBanner ? R"("maxBNAdUI":"bn-dl",)" : "";
        return R"({"data":{"maxISAdUI":"is-dl","maxRVAdUI":"rv-dl",)" + banner +
               R"("apsAppId":"aps-dl","apsISId":"aps-is","apsRVId":"aps-rv","apsBNId":"aps-bn","playOnKey":"po-dl","storeId":"store-dl","advertyKey":"adv-dl"}})";
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable released_;
    bool release_ = false;
    std::string platform_, bundleId_;
};

class AppSettings : public HalcyraFixture {
protected:
    void SetUp() override {
        HalcyraFixture::SetUp();
        build.appSettingsBaseAddress = server.Address();
        // Short enough that a held request fails well within the 5 s that WallUntil allows.
        build.requestTimeoutMs = 400;
        build.bundleId = "com.example.gearrunner";
    }
    // Runs the download and answers the lines it wrote (prefix and text).
    std::vector<std::string> Download(Platform platform = Platform::Android) {
        // Attach is not used here, so the settings and the dispatcher are put in place by hand. A
        // test may call this several times on one runtime, hence the check before creating the
        // dispatcher.
        HalcyraSettings::UseForTests(settings);
        HalcyraBuildSettings::UseForTests(build);
        if (!MainThreadDispatcher::HasInstance()) MainThreadDispatcher::Create(*runtime);
        engine::LogCapture log;
        auto op = HalcyraSettings::AdSettings()->GetAppSettings(platform, build.bundleId);
        // The request finishes on another thread, so frames are stepped until its flag is set.
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WallUntil([&] { return op->done.load(); }));
        std::vector<std::string> lines;
        for (auto& l : log.Lines())
            if (l.text.rfind("[HALCYRA]", 0) == 0) lines.push_back(l.text);
        return lines;
    }
    const AdSettings& Ads() { return *HalcyraSettings::AdSettings(); }

    // Built before SetUp runs, so its address is known there, and kept for the whole test even
    // when that test calls SetUp again.
    SettingsServer server;
};

TEST_F(AppSettings, EachAnswerGivesItsLinesAndValues) {
    const std::string fail = "[HALCYRA][ERROR] Failed to get app settings for Android: ";
    const std::string backup = "[HALCYRA][WARN] Using backup app settings for Android.";
    const std::string ok = "[HALCYRA][INFO] App settings for Android downloaded successfully.";
    // The lines are expected in this order and number. The success line only means that a body
    // arrived: an unreadable one logs it too, followed by the error and the backup warning. A
    // readable answer without the banner key leaves that id empty and does not fall back to
    // bn-unit.
    struct Case { Answer answer; std::vector<std::string> lines; std::string interstitial, banner; };
    const std::vector<Case> cases = {
        {Answer::Full, {ok}, "is-dl", "bn-dl"},
        {Answer::MissingBanner, {ok}, "is-dl", ""},
        // An unreadable answer's error carries what the JSON reader says, with where it stopped.
        {Answer::NoData, {ok, "*key 'data' not found", backup}, "is-unit", "bn-unit"},
        {Answer::Malformed, {ok, "*parse error at line 1, column 24: syntax error", backup}, "is-unit", "bn-unit"},
        {Answer::WrongType, {ok, "*\"maxISAdUI\" must be a string, but is number", backup}, "is-unit", "bn-unit"},
        {Answer::NotFound,
         {"[HALCYRA][WARN] Failed to get app settings for Android: NotFound",
          fail + "Failed to get app settings for Android: NotFound", backup},
         "is-unit", "bn-unit"},
        {Answer::Never, {fail + "Timeout was reached", backup}, "is-unit", "bn-unit"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its enum number, for example 3 for Malformed.
        SCOPED_TRACE(int(c.answer));
        server.answer = c.answer;
        std::vector<std::string> lines = Download();
        // Stops here on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (c.lines[i][0] != '*') {
                EXPECT_EQ(lines[i], c.lines[i]);
                continue;
            }
            // "*text": the error line, carrying the text.
            EXPECT_EQ(lines[i].rfind(fail, 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.lines[i].substr(1)), std::string::npos) << lines[i];
        }
        EXPECT_EQ(Ads().AOS_IS_AdUnitID, c.interstitial);
        EXPECT_EQ(Ads().AOS_BN_AdUnitID, c.banner);
        if (c.answer == Answer::Full) {
            EXPECT_EQ(Ads().AOS_RV_AdUnitID, "rv-dl");
            EXPECT_EQ(Ads().AOS_APS_BN_SlotID, "aps-bn");
            EXPECT_EQ(Ads().AOS_PlayOnApiKey, "po-dl");
            EXPECT_EQ(Ads().AOS_AdvertyApiKey, "adv-dl");
            EXPECT_EQ(Ads().iOS_storeID, "") << "the store id is not an Android field";
        }
    }
    // The cases all ask with the same values, so one check after the loop covers the request
    // format.
    EXPECT_EQ(server.Platform(), "android");
    EXPECT_EQ(server.BundleId(), "com.example.gearrunner");
}

TEST_F(AppSettings, AnAmazonDeviceDownloadsButKeepsItsFields) {
    // StartSdk derives the platform from the device, so the manufacturer has to be set before it
    // runs. The server gives its Full answer, yet the rewarded id must stay rv-unit.
    device.manufacturer = "Amazon";
    settings.adSettings.AOS_IS_AdUnitID = "";
    settings.adSettings.AOS_BN_AdUnitID = "";
    engine::LogCapture log;
    int initialized = 0;
    AdsManager::OnInitialized.Add([&] { ++initialized; });
    StartSdk();
    ASSERT_TRUE(WallUntil([&] { return initialized > 0; }));
    EXPECT_EQ(server.Platform(), "amazon");
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] App settings for Amazon downloaded successfully."));
    EXPECT_EQ(Ads().AOS_RV_AdUnitID, "rv-unit");
    EXPECT_TRUE(mediation.Has("LoadRewardedAd:rv-unit"));
}

TEST_F(AppSettings, ServiceFailuresLeaveCreationOnTheBackupIds) {
    for (Answer answer : {Answer::NotFound, Answer::Never}) {
        SCOPED_TRACE(int(answer));
        // Each answer needs a fresh runtime and SDK. The recording mediation outlives TearDown, so
        // its calls are cleared separately; otherwise loads from the first round would satisfy the
        // checks of the second.
        TearDown();
        SetUp();
        mediation.ClearCalls();
        server.answer = answer;
        int initialized = 0;
        AdsManager::OnInitialized.Add([&] { ++initialized; });
        StartSdk();
        ASSERT_TRUE(WallUntil([&] { return initialized > 0; })) << "a hung request times out";
        EXPECT_TRUE(mediation.Has("LoadRewardedAd:rv-unit"));
        EXPECT_TRUE(mediation.Has("LoadInterstitial:is-unit"));
    }
}

TEST_F(AppSettings, AnAnswerWithoutTheBannerIdSkipsTheBanner) {
    server.answer = Answer::MissingBanner;
    engine::LogCapture log;
    int initialized = 0;
    AdsManager::OnInitialized.Add([&] { ++initialized; });
    StartSdk();
    ASSERT_TRUE(WallUntil([&] { return initialized > 0; }));
    // The banner is skipped although the fixture holds bn-unit, while the rewarded ad uses the
    // downloaded id.
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Skipping banner initialization"));
    EXPECT_TRUE(mediation.Has("LoadRewardedAd:rv-dl"));
}

TEST_F(AppSettings, NoAddressNoRequest) {
    build.appSettingsBaseAddress = "";
    std::vector<std::string> lines = Download();
    EXPECT_EQ(lines, (std::vector<std::string>{"[HALCYRA][WARN] Using backup app settings for Android."}));
    // The recorded platform is still empty, which shows that no request reached the server.
    EXPECT_EQ(server.Platform(), "");
}

TEST(HttpClientRules, PlainHttpOnlyToThisMachineAndValuesAreEncoded) {
    HttpResponse r = HttpClient::Shared().Get("http://example.com/appInfo/mobileClient", {});
    EXPECT_EQ(r.error, "plain http is only allowed to this machine");
    EXPECT_EQ(HttpClient::Shared().Get("ftp://127.0.0.1/x", {}).error, "unsupported scheme");
    // The & and = inside a value become %26 and %3D; left as they are, a&b=c would read as a
    // second parameter named b.
    EXPECT_EQ(UrlBuilder::Build("https://s/appInfo/mobileClient", {{"platform", "android"}, {"bundleId", "a&b=c"}}),
              "https://s/appInfo/mobileClient?platform=android&bundleId=a%26b%3Dc");
}

} // namespace
} // namespace halcyra::testing
