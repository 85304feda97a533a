/*
 * Checks a set of subscriptions that an object holds as a member, so that it need not unsubscribe
 * one by one. The set is bound to a bus first, filled by Add, and emptied by Clear, by its own
 * destruction or by binding it to another bus. It also has to notice when the bus it is bound to
 * ends first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"

using engine::di::SignalBus;
using engine::di::Subscriptions;

namespace subs_test {

struct Ping {
    int value = 0;
};
struct Pong {};

// The set is declared after the log, so it is destroyed first and the handlers are released while
// what they write to still exists. The handlers hold this pointer, so an Owner must stay where it
// is.
struct Owner {
    std::vector<std::string> heard;
    Subscriptions subs;
    void OnPing(const Ping& p) { heard.push_back("ping" + std::to_string(p.value)); }
    void OnPong() { heard.push_back("pong"); }
    void Listen() {
        subs.Add<Ping>(this, &Owner::OnPing);
        subs.Add<Pong>(this, &Owner::OnPong);
        subs.Add<Ping>([this] { heard.push_back("lambda"); });
    }
};

struct SubscriptionsTest : ::testing::Test {
    SignalBus bus;
    void SetUp() override {
        bus.DeclareSignal<Ping>();
        bus.DeclareSignal<Pong>();
    }
};

TEST_F(SubscriptionsTest, WrittenOnceReleasedByClearAndByDestruction) {
    Owner a;
    EXPECT_FALSE(a.subs.Add<Ping>(&a, &Owner::OnPing)) << "nothing to subscribe to before Bind";
    a.subs.Bind(bus);
    a.Listen();
    EXPECT_FALSE(a.subs.Add<Ping>(&a, &Owner::OnPing)) << "the bus refuses the same pair twice";
    // Neither the Add before Bind nor the refused duplicate is kept; only the three from Listen
    // count.
    EXPECT_EQ(a.subs.size(), 3u);
    bus.Fire(Ping{1});
    bus.Fire<Pong>();
    EXPECT_EQ(a.heard, (std::vector<std::string>{"ping1", "lambda", "pong"}));

    a.subs.Clear(); // as on disable
    bus.Fire(Ping{2});
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 0);
    a.Listen(); // and on the next enable
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 2);
    {
        auto b = std::make_unique<Owner>();
        b->subs.Bind(bus);
        b->Listen();
        // Two Ping handlers from each owner.
        EXPECT_EQ(bus.SubscriberCount<Ping>(), 4);
    }
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 2) << "a destroyed owner leaves nothing behind";
    EXPECT_EQ(bus.SubscriberCount<Pong>(), 1);
}

TEST_F(SubscriptionsTest, ASetOutlivingItsScopeForgetsItAndRebindsElsewhere) {
    Owner kept;
    {
        SignalBus scope(bus);
        kept.subs.Bind(scope);
        kept.Listen();
        // Fired on the parent, yet heard, because the scope shares its signals.
        bus.Fire(Ping{1});
    }
    EXPECT_FALSE(kept.subs.bound());
    EXPECT_TRUE(kept.subs.empty());
    kept.subs.Clear(); // touches nothing of the dead scope
    bus.Fire(Ping{2});
    EXPECT_EQ(kept.heard, (std::vector<std::string>{"ping1", "lambda"}));

    SignalBus other(bus);
    kept.subs.Bind(other);
    kept.Listen();
    // The subscriptions are dropped, not carried over: the set is empty after moving and Listen
    // has to run again.
    kept.subs.Bind(bus); // moving releases what was made through the other scope
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 0);
}

} // namespace subs_test
