/*
 * Checks the order in which a Runtime runs component types within one step. Without an order
 * table, types run as they were first added; with one, listed types run by ascending priority and
 * unlisted types after them. The test components append their letter to one shared list, which has
 * to be emptied between the compared steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
std::vector<std::string> g_ran;
template <char Id> struct Mover : Component {
    void Update() override { g_ran.push_back(std::string(1, Id)); }
    void LateUpdate() override { g_ran.push_back(std::string(1, Id) + "late"); }
};
struct Still : Component {};
} // namespace

TEST(UpdateOrder, TypesRunByPriorityAndUnlistedOnesRunLastLoggedOnce) {
    Runtime rt;
    std::vector<std::string> logged;
    const int listener = Log::AddListener([&](LogLevel, std::string_view line) {
        if (line.find("update order") != std::string_view::npos) logged.emplace_back(line);
    });
    // First added first, as long as no order is set.
    GameObject* go = rt.CreateObject("a");
    go->AddComponent<Mover<'c'>>();
    go->AddComponent<Mover<'b'>>();
    rt.Step(0.01f);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"c", "b", "clate", "blate"}));
    EXPECT_TRUE(logged.empty()) << "without a table nothing is missing from it";

    rt.SetOrder<Mover<'a'>>(100);
    rt.SetOrder<Mover<'b'>>(200);
    go->AddComponent<Mover<'a'>>();
    go->AddComponent<Still>();
    rt.CreateObject("b")->AddComponent<Mover<'c'>>();
    g_ran.clear();
    rt.Step(0.01f);
    // Each Update runs before the first LateUpdate, and both passes follow the same type order.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"a", "b", "c", "c", "alate", "blate", "clate", "clate"}));
    // Type c was in use before the table existed, so only d is reported, and its second instance
    // adds no line.
    rt.CreateObject("c")->AddComponent<Mover<'d'>>();
    rt.CreateObject("d")->AddComponent<Mover<'d'>>();
    ASSERT_EQ(logged.size(), 1u) << "only the updating type added after the table, once";
    EXPECT_NE(logged[0].find("Mover<(char)100>"), std::string::npos) << logged[0];
    Log::RemoveListener(listener);
    g_ran.clear();
}
