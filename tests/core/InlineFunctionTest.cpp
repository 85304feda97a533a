#include "engine/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// Counts live copies of a capture, so a target that is copied, moved or dropped
// the wrong number of times shows.
struct Tracked {
    std::shared_ptr<int> live;
    int operator()(int x) const { return x + 1; }
};

// Captures of the two sizes: one kept inside, one on the heap.
template <size_t Pad>
struct Padded : Tracked {
    std::array<char, Pad> pad{};
};

template <class F>
void CopiesAndMovesKeepOneTargetEach(F f, const char* what) {
    SCOPED_TRACE(what);
    auto token = std::make_shared<int>(0);
    f.live = token;
    {
        engine::InlineFunction<int(int)> a = f;
        f.live.reset();
        EXPECT_EQ(token.use_count(), 2);
        engine::InlineFunction<int(int)> b = a;               // copy
        EXPECT_EQ(token.use_count(), 3);
        engine::InlineFunction<int(int)> c = std::move(a);    // move: a empty, no new target
        EXPECT_FALSE(a);
        EXPECT_EQ(token.use_count(), 3);
        EXPECT_EQ(b(1), 2);
        EXPECT_EQ(c(2), 3);
        b = c; // copy-assign over a live target
        EXPECT_EQ(token.use_count(), 3);
        c = nullptr;
        EXPECT_EQ(token.use_count(), 2);
        std::swap(b, c);
        EXPECT_FALSE(b);
        EXPECT_EQ(c(5), 6);
    }
    EXPECT_EQ(token.use_count(), 1) << "every target destroyed once";
}

TEST(InlineFunctionTest, SmallAndLargeTargetsAreCopiedMovedAndDestroyedOnce) {
    CopiesAndMovesKeepOneTargetEach(Padded<8>{}, "inline");
    CopiesAndMovesKeepOneTargetEach(Padded<200>{}, "on the heap");
}

TEST(InlineFunctionTest, EmptySourcesGiveAnEmptyFunction) {
    EXPECT_FALSE(engine::InlineFunction<void()>(std::function<void()>{}));
    EXPECT_FALSE(engine::InlineFunction<void()>(static_cast<void (*)()>(nullptr)));
    EXPECT_FALSE(engine::Callback(nullptr));
    EXPECT_THROW(engine::Callback{}(), std::bad_function_call);
    int calls = 0;
    engine::Callback fromStd = std::function<void()>([&calls] { ++calls; });
    ASSERT_TRUE(fromStd);
    fromStd();
    EXPECT_EQ(calls, 1);
}

} // namespace
