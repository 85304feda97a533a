// The step chain: who runs, in what order, and when the end action runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/ui/ActionChainer.h"

using Trellan::ActionChainer;

namespace {
// Steps that write their name and keep their continuation for the test to call.
struct Recorder {
    std::string log;
    // There is one slot, so a Keep step overwrites the continuation of the Keep step before it:
    // held continues the step that kept last.
    std::function<void()> held;
    ActionChainer::Step Keep(char name) {
        return [this, name](std::function<void()> next) {
            log += name;
            held = std::move(next);
        };
    }
    // Calls next before returning, so the steps after it run nested inside this call, up to the
    // first one that keeps its continuation.
    ActionChainer::Step Pass(char name) {
        return [this, name](std::function<void()> next) {
            log += name;
            next();
        };
    }
    std::function<void()> End() {
        return [this] { log += 'E'; };
    }
};
} // namespace

TEST(ActionChainer, StepsRunInOrderEachWhenThePreviousContinues) {
    Recorder r;
    // Start returns as soon as A has kept its continuation. B and the end action each wait for one
    // held() call below, so the log grows by one letter at a time.
    ActionChainer::Create().OnFinish(r.End()).Add(r.Keep('A')).Add(r.Keep('B')).Start();
    EXPECT_EQ(r.log, "A");
    r.held();
    EXPECT_EQ(r.log, "AB");
    r.held();
    EXPECT_EQ(r.log, "ABE");
}

TEST(ActionChainer, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void(Recorder&)> run;
        const char* expected;
    };
    const Case cases[] = {
        {"an empty chain ends at once", [](Recorder& r) { ActionChainer::Create().OnFinish(r.End()).Start(); }, "E"},
        {"steps that continue at once finish within Start",
         [](Recorder& r) { ActionChainer::Create().OnFinish(r.End()).Add(r.Pass('A')).Add(r.Pass('B')).Start(); },
         "ABE"},
        {"a step that never continues stops the chain",
         [](Recorder& r) { ActionChainer::Create().OnFinish(r.End()).Add(r.Keep('A')).Add(r.Pass('B')).Start(); },
         "A"},
        {"a step continuing twice starts the next two and ends early",
         [](Recorder& r) {
             // The first next() takes B off the queue, and B logs and keeps its continuation. The
             // second finds the queue empty and runs the end action, so the log is ABE although B
             // never continued.
             ActionChainer::Create()
                 .OnFinish(r.End())
                 .Add([&r](std::function<void()> next) {
                     r.log += 'A';
                     next();
                     next();
                 })
                 .Add(r.Keep('B'))
                 .Start();
         },
         "ABE"},
        {"an empty step ends the chain without the end action",
         [](Recorder& r) { ActionChainer::Create().OnFinish(r.End()).Add(nullptr).Add(r.Pass('B')).Start(); }, ""},
        {"a copy made before OnFinish keeps having none",
         [](Recorder& r) {
             // early is copied while there is no end action. It still runs A, then has nothing to
             // call when the queue is empty, so no E is logged even though chain received its end
             // action before early started.
             ActionChainer chain = ActionChainer::Create();
             chain.Add(r.Pass('A'));
             ActionChainer early = chain;
             chain.OnFinish(r.End());
             early.Start();
         },
         "A"},
    };
    for (const Case& c : cases) {
        Recorder r;
        c.run(r);
        EXPECT_EQ(r.log, c.expected) << c.what;
    }
}

TEST(ActionChainer, CopiesShareTheQueue) {
    Recorder r;
    ActionChainer a = ActionChainer::Create();
    ActionChainer b = a;
    // The steps go in through b but the chain starts from a, so both letters are logged only if
    // the two share one queue. Pending on b is 0 afterwards because the run started from a emptied
    // it.
    b.Add(r.Pass('A')).Add(r.Pass('B'));
    a.OnFinish(r.End()).Start();
    EXPECT_EQ(r.log, "ABE");
    EXPECT_EQ(b.Pending(), 0u);
}
