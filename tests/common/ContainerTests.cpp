/*
 * Pins down the edge behaviour of the small container, service and logging helpers: what they
 * answer when empty, out of range or given duplicates. Random helpers take their generator as an
 * argument, so a fixed seed makes a run repeatable. List and map tests work on local objects,
 * whereas the logger is process-wide state that a test must put back. Log output is observed
 * through a capture object that collects lines while it is in scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "kit/common/CircularList.h"
#include "kit/common/ListExtension.h"
#include "kit/common/Map.h"
#include "kit/common/Quillet.h"
#include "kit/common/Services.h"

namespace {
using namespace Trellan;

TEST(ListExtension, ClampedPicks) {
    const std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(ListExtension::GetClamped(list, -5), "a");
    EXPECT_EQ(ListExtension::GetClamped(list, 1), "b");
    EXPECT_EQ(ListExtension::GetClamped(list, 9), "c");
}

TEST(ListExtension, EmptyListsAndBadIndices) {
    const std::vector<int> empty;
    EXPECT_THROW(ListExtension::GetClamped(empty, 0), std::out_of_range);
    engine::Random random;
    EXPECT_THROW(ListExtension::GetRandom(random, empty), std::out_of_range);
    // For an empty list the index helper answers 0, which is not a usable index, while GetRandom
    // throws. Callers must check for emptiness before indexing with the result.
    EXPECT_EQ(ListExtension::GetRandomIndex(random, empty), 0);
    std::vector<int> list{1, 2};
    // Index 2 is one past the end of a two-item list. The swap below still starts from {1, 2}, so
    // it also shows that the rejected calls changed nothing.
    EXPECT_THROW(ListExtension::Swap(list, 0, 2), std::out_of_range);
    EXPECT_THROW(ListExtension::Swap(list, -1, 0), std::out_of_range);
    ListExtension::Swap(list, 0, 1);
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
}

struct Weighted : IWeightedItem<char> {
    Weighted(char v, int w) : v_(v), w_(w) {}
    char Value() const override { return v_; }
    int Weight() const override { return w_; }
    char v_;
    int w_;
};

TEST(ListExtension, WeightedRandomFollowsTheWeights) {
    engine::Random random(7);
    const std::vector<Weighted> items{{'a', 1}, {'b', 0}, {'c', 3}};
    int counts[3] = {};
    const int draws = 8000;
    // Subtracting 'a' maps the values a, b and c to the counters 0, 1 and 2.
    for (int i = 0; i < draws; ++i) ++counts[ListExtension::GetWeightedRandom(random, items).Value() - 'a'];
    EXPECT_EQ(counts[1], 0);
    // c holds 3 of the total weight 4, hence 0.75. With 8000 draws the standard deviation is about
    // 0.005, so 0.03 leaves wide room for chance.
    EXPECT_NEAR(double(counts[2]) / draws, 0.75, 0.03);

    // Pointers to items work too; weights all zero fall through to the last.
    Weighted x{'x', 0}, y{'y', 0};
    const std::vector<const IWeightedItem<char>*> zero{&x, &y};
    EXPECT_EQ(ListExtension::GetWeightedRandom(random, zero)->Value(), 'y');
}

TEST(ListExtension, RandomPicksRepeatUnderASeed) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    auto run = [&] {
        // The generator is created inside the lambda so that both runs start from the same state.
        // One generator shared between the runs would carry on from where the first stopped.
        engine::Random random(42);
        std::vector<int> seen;
        // Picks and shuffle draw from one stream, so changing the number of picks also changes the
        // shuffle that follows.
        for (int i = 0; i < 5; ++i) seen.push_back(ListExtension::GetRandom(random, list));
        for (int v : ListExtension::Shuffle(random, list)) seen.push_back(v);
        return seen;
    };
    EXPECT_EQ(run(), run());
}

TEST(ListExtension, ShuffleCopiesAndEveryOrderOccurs) {
    engine::Random random(3);
    const std::vector<int> source{1, 2, 3};
    std::vector<std::vector<int>> orders;
    for (int i = 0; i < 200; ++i) {
        auto shuffled = ListExtension::Shuffle(random, source);
        auto sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        // Equal contents after sorting prove the result is a permutation, with nothing lost or
        // doubled. The sort works on a copy because the order itself is needed below.
        ASSERT_EQ(sorted, source);
        if (std::find(orders.begin(), orders.end(), shuffled) == orders.end()) orders.push_back(shuffled);
    }
    EXPECT_EQ(source, (std::vector<int>{1, 2, 3}));
    // Three distinct items have 3! = 6 orders, and 200 shuffles make it very unlikely that a fair
    // shuffle misses one.
    EXPECT_EQ(orders.size(), 6u); // an off-by-one in the swap range would miss some
}

TEST(ListExtension, QueueAndStackOrder) {
    const std::vector<int> list{1, 2, 3};
    auto queue = ListExtension::ToQueue(list);
    auto stack = ListExtension::ToStack(list);
    EXPECT_EQ(queue.front(), 1);
    EXPECT_EQ(stack.top(), 3);
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(stack.size(), 3u);
}

TEST(Map, BothDirectionsAndReplacement) {
    Map<int, std::string> map;
    map.Add(1, "x");
    map.Add(2, "x");
    EXPECT_EQ(map.GetValue(1), "x");
    // Both keys keep their value, but the reverse lookup holds one key per value and the later Add
    // wins. That is why Count is 2 although there is only one distinct value.
    EXPECT_EQ(map.GetKey("x"), 2);
    EXPECT_EQ(map.Count(), 2);
    std::string value;
    int key = 0;
    EXPECT_FALSE(map.TryGetValue(3, value));
    EXPECT_FALSE(map.TryGetKey("y", key));
    EXPECT_TRUE(map.TryGetKey("x", key));
    EXPECT_EQ(key, 2);
    EXPECT_THROW(map.GetValue(3), std::out_of_range);
    EXPECT_THROW(map.GetKey("y"), std::out_of_range);
}

TEST(Map, BuiltFromEitherDictionary) {
    auto forward = Map<int, char>::FromForward({{1, 'a'}, {2, 'b'}});
    EXPECT_EQ(forward.GetKey('b'), 2);
    auto reverse = Map<int, char>::FromReverse({{'a', 1}, {'b', 2}});
    EXPECT_EQ(reverse.GetValue(2), 'b');
    EXPECT_EQ(reverse.Count(), 2);
    int pairs = 0;
    // Counts the pairs that match: key 1 must carry 'a' + 1 - 1 = 'a' and key 2 must carry 'b'.
    for (const auto& [k, v] : reverse) pairs += (v == 'a' + k - 1);
    EXPECT_EQ(pairs, 2);
    // Unlike Add, building from a whole dictionary rejects a repeated value. The extra parentheses
    // keep the macro from splitting its argument at the comma in Map<int, char>.
    EXPECT_THROW((Map<int, char>::FromForward({{1, 'a'}, {2, 'a'}})), std::invalid_argument);
}

TEST(CircularList, StepsAndResets) {
    CircularList<char> list;
    EXPECT_THROW(list.GetCurrentItem(), std::out_of_range);
    list.Add('a');
    list.Add('b');
    EXPECT_EQ(list.GetCurrentItem(), 'a');
    EXPECT_EQ(list.Next(), 'b');
    // Next wraps from the last item to the first, but Previous does not wrap the other way: it
    // stays on the first.
    EXPECT_EQ(list.Next(), 'a');
    EXPECT_EQ(list.Previous(), 'a'); // before the first reads as the first
    EXPECT_EQ(list.Next(), 'b');
    // Removing leaves the index; past the end it restarts at the first.
    EXPECT_TRUE(list.Remove('b'));
    EXPECT_FALSE(list.Remove('z'));
    // The index was 1 when 'b' was removed, which is past the end of the one-item list, so reading
    // restarts at 'a'.
    EXPECT_EQ(list.GetCurrentItem(), 'a');
}

TEST(CircularList, PreviousBeforeAnythingTakenGivesTheFirst) {
    CircularList<int> list;
    list.Add(10);
    list.Add(20);
    EXPECT_EQ(list.Previous(), 10);
    // Stepping back from the start leaves the position on the first item, so the next step reaches
    // the second rather than the first again.
    EXPECT_EQ(list.Next(), 20);
}

struct Probe : IService {
    void InitializeService() override { ++calls; }
    int calls = 0;
};

TEST(Services, EmptyUntilRegistered) {
    Services services;
    EXPECT_EQ(services.Get<Probe>(), nullptr);
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    services.Register(first);
    // Services are looked up by type, so a second Probe takes the place of the first instead of
    // standing beside it.
    services.Register(second);
    EXPECT_EQ(services.Get<Probe>(), second);
    services.Unregister<Probe>();
    EXPECT_EQ(services.Get<Probe>(), nullptr);
}

TEST(Quillet, SilentByDefault) {
    engine::LogCapture log;
    Quillet::Log("hello", "Area");
    Quillet::Log(42);
    Quillet::LogWarning("w");
    Quillet::LogError("e");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Quillet, DebugLoggerLines) {
    // The logger is static and outlives this test. It must be reset to null below, or the test
    // that expects silence would depend on the order of execution.
    Quillet::SetLogger(std::make_shared<DebugLogger>());
    engine::LogCapture log;
    Quillet::Log("hi", "Ads");
    Quillet::Log(3.5f);
    // An empty area prints the same as no area at all: the bracketed area tag is left out.
    Quillet::LogWarning("careful", "");
    Quillet::LogError("broken", "Net");
    Quillet::SetLogger(nullptr);
    Quillet::Log("after");
    // Four lines and not five, because the call after the logger was removed leaves no trace.
    // ASSERT stops here if lines are missing, before the indexing below.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text,
              "<b><color=#17c0eb>[Pelmora]</color> <color=#ffA500>[Ads]</color></b> : <color=#00ff00> hi </color>");
    EXPECT_EQ(log.Lines()[1].text, "<b><color=#17c0eb>[Pelmora]</color> </b> : <color=#00ff00> 3.5 </color>");
    EXPECT_EQ(log.Lines()[2].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[2].text,
              "<b><color=#17c0eb>[Pelmora]</color> </b> : <color=#fff200> careful </color>");
    EXPECT_EQ(log.Lines()[3].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[3].text,
              "<b><color=#17c0eb>[Pelmora]</color> <color=#ffA500>[Net]</color></b> : <color=#ff4d4d> broken </color>");
}

} // namespace
