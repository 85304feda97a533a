/*
 * Drives a signal bus with small handlers that append to a shared log, so that one comparison
 * checks who was called, with what value and in which order. Signals have to be declared before
 * anything can subscribe to them or fire them. The harder cases change the subscriber list, fire
 * again or throw while a delivery is still running. The last ones cover a child bus that ends
 * before its parent, and how long a handler's captures live.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/di/SignalBus.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::di::SignalBus;
using engine::di::Subscription;

namespace bus_test {

struct Ping {
    int value = 0;
};
struct Pong {};
struct Never {};

struct Listener {
    explicit Listener(std::vector<std::string>& out, std::string who) : log(&out), name(std::move(who)) {}
    void OnPing(const Ping& p) { log->push_back(name + ":" + std::to_string(p.value)); }
    void OnPong() { log->push_back(name + ":pong"); }
    std::vector<std::string>* log;
    std::string name;
};

// Each test starts with a fresh bus on which Ping and Pong are declared. Never is left out on
// purpose, to stand for an undeclared signal.
struct SignalBusTest : ::testing::Test {
    SignalBusTest() {
        bus.DeclareSignal<Ping>();
        bus.DeclareSignal<Pong>();
    }
    SignalBus bus;
    std::vector<std::string> log;
};

} // namespace bus_test
using namespace bus_test;

TEST_F(SignalBusTest, DeliversInSubscriptionOrderToEveryHandlerForm) {
    Listener a(log, "a");
    bus.Subscribe<Ping>([this](const Ping& p) { log.push_back("lambda:" + std::to_string(p.value)); });
    bus.Subscribe<Ping>(&a, &Listener::OnPing);
    bus.Subscribe<Ping>([this] { log.push_back("bare"); });
    // OnPing and OnPong of the same object may both listen to Ping: a duplicate is the same owner
    // with the same method, not the same owner alone.
    bus.Subscribe<Ping>(&a, &Listener::OnPong); // a member without the value

    bus.Fire(Ping{7});
    bus.Fire<Ping>(); // default value
    EXPECT_EQ(log, (std::vector<std::string>{"lambda:7", "a:7", "bare", "a:pong", "lambda:0", "a:0", "bare",
                                             "a:pong"}));
}

TEST_F(SignalBusTest, DeliveryRunsOverTheSubscribersPresentWhenFireStarted) {
    Subscription second;
    Subscription added;
    // The handles exist before the handlers because the lambda captures them by reference. It
    // reads them only when the signal fires, after Subscribe has returned and filled them in.
    Subscription self;
    self = bus.Subscribe<Ping>([&] {
        log.push_back("first");
        bus.Unsubscribe(second); // removed mid-delivery: skipped
        bus.Unsubscribe(self);   // removing the running handler is safe
        if (!added) added = bus.Subscribe<Ping>([&] { log.push_back("added"); }); // waits for the next fire
    });
    second = bus.Subscribe<Ping>([&] { log.push_back("second"); });
    bus.Subscribe<Ping>([&] { log.push_back("third"); });

    bus.Fire<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    // By now "first" and "second" are gone. "third" comes before "added" because it subscribed
    // earlier, and these two make up the count of 2.
    bus.Fire<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"third", "added"}));
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 2);
}

TEST_F(SignalBusTest, NestedFiresAreDeliveredInFullBeforeTheOuterGoesOn) {
    bus.Subscribe<Ping>([&](const Ping& p) {
        log.push_back("p1:" + std::to_string(p.value));
        // Only value 0 fires further signals, so the nested Ping{1} passes through here without
        // starting another round.
        if (p.value == 0) {
            bus.Fire<Pong>();
            bus.Fire(Ping{1}); // the same signal, one level down
        }
    });
    bus.Subscribe<Ping>([&](const Ping& p) { log.push_back("p2:" + std::to_string(p.value)); });
    bus.Subscribe<Pong>([&] { log.push_back("pong1"); });
    bus.Subscribe<Pong>([&] { log.push_back("pong2"); });

    bus.Fire<Ping>();
    // p1 gets 0 and fires Pong, which reaches both of its handlers; then Ping{1} goes through p1
    // and p2; only after that does p2 get the outer 0.
    EXPECT_EQ(log, (std::vector<std::string>{"p1:0", "pong1", "pong2", "p1:1", "p2:1", "p2:0"}));
}

TEST_F(SignalBusTest, DeclaredSignalsWithoutSubscribersAreDroppedQuietlyUndeclaredOnesAreErrors) {
    // Capturing from Warning upwards proves more than the absence of errors: an unheard but
    // declared signal may not even warn.
    LogCapture capture(LogLevel::Warning);
    bus.Fire<Pong>();
    EXPECT_TRUE(capture.Lines().empty());

    bool heard = false;
    EXPECT_FALSE(bus.Subscribe<Never>([&] { heard = true; })) << "subscribing to an undeclared signal is refused";
    bus.Fire<Never>();
    EXPECT_FALSE(heard);
    // One error comes from the refused Subscribe, the other from the Fire. Neither throws.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains("fired undeclared signal bus_test::Never"));
}

TEST_F(SignalBusTest, RedeclaringMergesAndKeepsSubscribers) {
    int heard = 0;
    bus.Subscribe<Ping>([&] { ++heard; });
    bus.DeclareSignal<Ping>();
    // A count of 1 rules out both ways of getting this wrong: 0 if the second declaration had
    // replaced the list, 2 if it had doubled it.
    bus.Fire<Ping>();
    EXPECT_EQ(heard, 1);
}

TEST_F(SignalBusTest, UnsubscribeByOwnerAndMethodAndTheQuietForm) {
    Listener a(log, "a");
    Listener b(log, "b");
    bus.Subscribe<Ping>(&a, &Listener::OnPing);
    bus.Subscribe<Ping>(&b, &Listener::OnPing);
    bus.Subscribe<Pong>(&a, &Listener::OnPong);

    LogCapture capture(LogLevel::Error);
    EXPECT_FALSE(bus.Subscribe<Ping>(&a, &Listener::OnPing)) << "the same pair twice would deliver twice";
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    // Only a's OnPing goes: same method of another owner, another method of a stay.
    bus.Unsubscribe<Ping>(&a, &Listener::OnPing);
    // Fired after a's OnPing was removed. b still hears 3 through the same method, and a still
    // hears Pong through its other one.
    bus.Fire(Ping{3});
    bus.Fire<Pong>();
    EXPECT_EQ(log, (std::vector<std::string>{"b:3", "a:pong"}));

    // Drops the error logged for the duplicate above, so that the emptiness check below speaks for
    // TryUnsubscribe alone.
    capture.Clear();
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(&a, &Listener::OnPing));
    // A default Subscription refers to nothing, which counts as not found and is reported by the
    // return value only.
    EXPECT_FALSE(bus.TryUnsubscribe(Subscription{}));
    EXPECT_TRUE(capture.Lines().empty()) << "TryUnsubscribe does not complain";
    bus.Unsubscribe<Ping>(&a, &Listener::OnPing);
    EXPECT_TRUE(capture.Contains("unsubscribe from bus_test::Ping without a matching subscription"));

    EXPECT_TRUE(bus.TryUnsubscribe<Pong>(&a, &Listener::OnPong));
    EXPECT_EQ(bus.SubscriberCount<Pong>(), 0);
}

TEST_F(SignalBusTest, AThrowingHandlerReachesTheFirerAndLeavesTheBusUsable) {
    Subscription thrower = bus.Subscribe<Ping>([&](const Ping& p) {
        log.push_back("thrower");
        if (p.value == 1) {
            // The exception starts in the Pong handler, passes through this inner Fire and this
            // handler, and leaves through the outer Fire, so two deliveries are cut short at once.
            bus.Fire<Pong>(); // a nested delivery is unwound too
        }
    });
    bus.Subscribe<Pong>([&] {
        // Has to come before the throw: the removal is what keeps "thrower" out of the second
        // fire.
        bus.Unsubscribe(thrower); // removed while its own delivery is in progress
        throw std::runtime_error("handler failed");
    });
    bus.Subscribe<Ping>([&] { log.push_back("after"); });

    EXPECT_THROW(bus.Fire(Ping{1}), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"thrower"})) << "delivery stops at the exception";

    log.clear();
    // Shows that the unwound deliveries left no trace: the removed handler stays silent, and
    // "after", which the exception had cut off, is reached again.
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(SignalBusTest, AScopeSharesSignalsAndRemovesItsOwnSubscriptionsAtTheEnd) {
    Listener project(log, "project");
    bus.Subscribe<Ping>(&project, &Listener::OnPing);
    {
        // A bus built on another one shares its signals but keeps track of the subscriptions made
        // through itself, which it gives up when destroyed.
        auto scene = std::make_unique<SignalBus>(bus);
        auto component = std::make_unique<Listener>(log, "scene");
        scene->DeclareSignal<Never>(); // visible through the parent as well
        EXPECT_TRUE(bus.IsDeclared<Never>());
        scene->Subscribe<Ping>(component.get(), &Listener::OnPing);
        bus.Fire(Ping{1});
        scene->Fire(Ping{2});
        // Whichever bus fires, both listeners are called, and in the order they subscribed.
        EXPECT_EQ(log, (std::vector<std::string>{"project:1", "scene:1", "project:2", "scene:2"}));
        // The scene ends without its component unsubscribing.
        component.reset();
        // Between these two resets the bus still holds a pointer to the destroyed component, so
        // nothing may fire until the scene bus is gone and has taken the subscription with it.
        scene.reset();
    }
    log.clear();
    bus.Fire(Ping{3}); // would reach the destroyed component otherwise
    EXPECT_EQ(log, (std::vector<std::string>{"project:3"}));
}

// Records given up are reused: a reused one must drop its old handler's captures,
// call only its new handler, and never be reused while its old handler still runs.
TEST_F(SignalBusTest, ARecordGivenUpIsReusedOnlyOnceItsHandlerHasFinished) {
    auto held = std::make_shared<int>(1);
    Subscription first = bus.Subscribe<Ping>([this, held](const Ping&) { log.push_back("first"); });
    // Leaves the copy inside the handler as the only owner of the value.
    held.reset();
    std::weak_ptr<int> watch;
    {
        auto capture = std::make_shared<int>(2);
        // The local pointer ends with this block, so the weak one expires only if the bus has let
        // go of the handler's copy as well.
        watch = capture;
        Subscription s = bus.Subscribe<Ping>([capture] {});
        bus.Unsubscribe(s);
    }
    EXPECT_TRUE(watch.expired()) << "a record given up outside a delivery lets its captures go at once";

    // The handler gives its own record up and subscribes another in its place while
    // it runs: its captures must survive to its end, and the new one waits a fire.
    Subscription self;
    // Captured by value, so it lives inside the handler itself. Reading it after the handler has
    // unsubscribed shows that the captures were not destroyed or overwritten by the new
    // subscription.
    std::string tail = "still here";
    self = bus.Subscribe<Ping>([this, &self, tail](const Ping& p) {
        bus.Unsubscribe(self);
        bus.Subscribe<Ping>([this](const Ping& q) { log.push_back("new:" + std::to_string(q.value)); });
        log.push_back(tail + ":" + std::to_string(p.value));
    });
    bus.Fire(Ping{1});
    // With "first" removed as well, Ping{2} can reach only the handler subscribed during Ping{1},
    // which is also the one left in the count.
    bus.Unsubscribe(first);
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "still here:1", "new:2"}));
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1);
}
