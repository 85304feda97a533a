// The log reporter: how lines are gathered, the report's layout, and its post to a
// chat webhook served on the loopback.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "kit/devtools/LogSender.h"
#include "kit/devtools/Slack.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace Trellan;

namespace {

// A webhook path of the chat service's shape, with a token that must stay secret.
const std::string kSecretPath = "/services/T0000000000/B0000000000/s3cr3tTokenNeverLogged00";

// Log and Warning lines get the same info icon and no trace, while Exception and Error lines get
// the error icon and have their trace appended after "StackTrace: " and a line break. A tag with a
// value, such as <color=red>, is removed whole just like <b>.
TEST(LogSenderLines, TagsAreStrippedAndErrorsCarryTheirStackTrace) {
    Slack slack(SlackSettings{});
    LogSender sender(slack, {});
    sender.HandleLog("<b>Hit</b> <color=red>3</color>", "", LogType::Log);
    sender.HandleLog("careful", "", LogType::Warning);
    sender.HandleLog("boom", "at Main()\nat Run()", LogType::Exception);
    sender.HandleLog("bad <i>value</i>", "at Load()", LogType::Error);
    EXPECT_EQ(sender.logMessages(),
              (std::vector<std::string>{":iconinfo: Hit 3", ":iconinfo: careful",
                                        ":iconerror: boom StackTrace: \nat Main()\nat Run()",
                                        ":iconerror: bad value StackTrace: \nat Load()"}));
}

// Four threads add 300 lines each, 1200 in total, so the final size equals the bound only while
// kMaxLines is at most 1200. The threads interleave freely, so only the size is compared, not the
// order.
TEST(LogSenderLines, TheListIsBoundedAndTakesLinesFromManyThreads) {
    Slack slack(SlackSettings{});
    LogSender sender(slack, {});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&sender, t] {
            for (int i = 0; i < 300; ++i) sender.HandleLog("line " + std::to_string(t * 1000 + i), "", LogType::Log);
        });
    for (auto& th : threads) th.join();
    const auto lines = sender.logMessages();
    EXPECT_EQ(lines.size(), LogSender::kMaxLines);
    // The list is already full here, so this line must take the last place without the size
    // growing.
    sender.HandleLog("newest", "", LogType::Log);
    EXPECT_EQ(sender.logMessages().back(), ":iconinfo: newest");
    EXPECT_EQ(sender.logMessages().size(), LogSender::kMaxLines) << "the oldest line went";
}

// Engine lines are gathered between Initialize and Dispose only: "after" is missing, yet the lines
// already held survive Dispose. An engine error brings no trace, but its StackTrace heading is
// still written, with nothing after the line break.
TEST(LogSenderLines, EngineLogLinesArriveWhileInitialised) {
    Slack slack(SlackSettings{});
    LogSender sender(slack, {});
    sender.Initialize();
    engine::Log::Info("first");
    engine::Log::Error("second");
    sender.Dispose();
    engine::Log::Info("after");
    EXPECT_EQ(sender.logMessages(), (std::vector<std::string>{":iconinfo: first", ":iconerror: second StackTrace: \n"}));
}

TEST(SlackBody, AQuoteAndLineBreakReadBackAsTheSameText) {
    // Each special character here has to be escaped in JSON. Keep \x01 last in the literal: a hex
    // escape swallows any hex digits that follow it.
    const std::string message = "say \"hi\"\nand \\ then\ttab\x01";
    const auto body = nlohmann::json::parse(Slack::Body(message));
    // The body is an object with the single key "text".
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body.at("text").get<std::string>(), message);
}

// The scheme is matched without regard to case, and a loopback host must match in full:
// "127.0.0.1.evil.example" starts like the loopback address but names another host. An empty host,
// a space in the path and an empty string are refused as well.
TEST(SlackAddress, OnlyHttpsOrLoopbackHttpIsPostedTo) {
    struct Case {
        const char* uri;
        bool allowed;
    };
    for (Case c : {Case{"https://hooks.example.com/services/a/b/c", true}, Case{"HTTPS://hooks.example.com/x", true},
                   Case{"http://127.0.0.1:8080/services/a", true}, Case{"http://localhost/x", true},
                   Case{"http://[::1]:99/x", true}, Case{"http://hooks.example.com/x", false},
                   Case{"http://127.0.0.1.evil.example/x", false}, Case{"http://localhost.evil.example/x", false},
                   Case{"ftp://127.0.0.1/x", false}, Case{"file:///etc/passwd", false}, Case{"https:///x", false},
                   Case{"https://hooks.example.com/a b", false}, Case{"", false}})
        EXPECT_EQ(Slack::IsAllowedAddress(c.uri), c.allowed) << c.uri;
}

class LogReport : public ::testing::Test {
protected:
    // These three values reappear in the heading of the expected report, so a change here needs
    // the same change there.
    LogSender::ReportInfo info{"Gear Runner", "1.2", "test-device"};
};

TEST_F(LogReport, OneReportWithTheLayoutReachesTheWebhook) {
    testutil::LoopbackHttpServer server(200);
    Slack slack(SlackSettings{server.Url(kSecretPath), ""});
    LogSender sender(slack, info);
    sender.HandleLog("Hit 3", "", LogType::Log);
    sender.HandleLog("oops", "at X()", LogType::Error);
    ASSERT_TRUE(sender.SendLogsToSlack());
    // Flush has to come before the requests are read, because the post need not be finished when
    // SendLogsToSlack returns.
    slack.Flush();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(requests[0].head.rfind("POST " + kSecretPath + " HTTP/1.1", 0), 0u) << requests[0].head;
    EXPECT_NE(requests[0].head.find("Content-Type: application/json"), std::string::npos);
    const std::string rule(94, '=');
    const std::string expected = rule + "\n" + ":video_game:  [GAME NAME] : Gear Runner\n" +
                                 ":1234:  [GAME VERSION] : 1.2\n" + ":iphone:  [DEVICE] : test-device\n" +
                                 ":male-technologist:  [LOGS]\n" + rule + "\n" + ":iconinfo: Hit 3\n" +
                                 ":iconerror: oops StackTrace: \nat X()\n" + rule + "\n";
    EXPECT_EQ(nlohmann::json::parse(requests[0].body).at("text").get<std::string>(), expected);
    EXPECT_EQ(sender.logMessages().size(), 2u) << "the lines stay for a later report";
}

TEST_F(LogReport, NothingIsSentWithoutLinesOrWithoutAnAddress) {
    testutil::LoopbackHttpServer server(200);
    {
        Slack slack(SlackSettings{server.Url(kSecretPath), ""});
        LogSender sender(slack, info);
        EXPECT_FALSE(sender.SendLogsToSlack());
        slack.Flush();
    }
    {
        Slack slack(SlackSettings{"", ""}); // the default: not configured
        LogSender sender(slack, info);
        sender.HandleLog("line", "", LogType::Log);
        // True means there were lines to report, not that anything was posted: the address here is
        // empty and the call still returns true.
        EXPECT_TRUE(sender.SendLogsToSlack());
        EXPECT_FALSE(slack.SendMessage("", "x"));
        slack.Flush();
    }
    // The server outlives both blocks, so a stray post from either one would show up here.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(SlackSettings{}.gameLogsWebhook.empty());
}

TEST_F(LogReport, AFailingServerIsLoggedAndDroppedAndTheAddressNeverAppears) {
    engine::LogCapture log;
    // Both listeners write to this list by reference, so it is declared outside the blocks that
    // hold the Slack objects.
    std::vector<Slack::Outcome> outcomes;
    {
        testutil::LoopbackHttpServer server(500);
        Slack slack(SlackSettings{server.Url(kSecretPath), ""});
        slack.SetOutcomeListener([&](const Slack::Outcome& o) { outcomes.push_back(o); });
        LogSender sender(slack, info);
        sender.Initialize();
        engine::Log::Info("a line to send");
        ASSERT_TRUE(sender.SendLogsToSlack());
        slack.Flush();
        // The warning about the failed post goes to the engine log while the sender is still
        // gathering from it, so a single request also shows that the warning sets off no further
        // report.
        EXPECT_EQ(server.Requests().size(), 1u) << "posted once, never retried";
        sender.Dispose();
    }
    {
        // Nothing listens on port 1: the connection is refused.
        Slack refused(SlackSettings{"http://127.0.0.1:1" + kSecretPath, ""});
        refused.SetOutcomeListener([&](const Slack::Outcome& o) { outcomes.push_back(o); });
        refused.SendMessageToGameLogs("x");
        refused.Flush();
        // No listener is set on this object, so its refusal shows only as the false result and as
        // the third warning counted below.
        Slack plain(SlackSettings{"http://hooks.example.com" + kSecretPath, ""});
        EXPECT_FALSE(plain.SendMessage("http://hooks.example.com" + kSecretPath, "x"));
    }
    // The entries follow the order of the blocks: first the reply with status 500, then the
    // refused connection.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[0].sent);
    EXPECT_EQ(outcomes[0].status, 500);
    EXPECT_FALSE(outcomes[1].sent);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3) << "two failed posts and one refused address";
    for (const auto& line : log.Lines()) {
        // Only the start of the token is searched for, so an address cut off in the middle of the
        // token would be caught too.
        EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("/services/"), std::string::npos) << line.text;
    }
}

} // namespace
