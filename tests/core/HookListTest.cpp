/*
 * Changes the runtime's hook and scene-loaded lists from inside their own callbacks. Entries added
 * to the running list wait for its next pass, while removals count at once. The Add calls return
 * the ids used for removal, so callbacks capture the id variables by reference and read them after
 * registration has filled them in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// A system made on first use from inside a hook registers a hook of its own, as the
// animator system does when a tween callback enables the first animator.
struct LateSystem : RuntimeService {
    explicit LateSystem(Runtime& rt) : rt_(rt) {
        hook_ = rt_.AddHook(Phase::Update, [this] { ++ticks; }, -10);
    }
    // The runtime owns its services and destroys them, so its hook list must still be usable at
    // that point.
    ~LateSystem() override { rt_.RemoveHook(hook_); }
    Runtime& rt_;
    int hook_ = 0;
    int ticks = 0;
};
} // namespace

TEST(HookList, HooksAddedDuringAPassRunFromTheNextFrame) {
    Runtime rt;
    std::vector<std::string> log;
    int added = 0;
    rt.AddHook(Phase::Update, [&] {
        log.push_back("first");
        // Only the first call registers; without the count each frame would add another batch.
        if (added++ == 0) {
            // Enough inserts, before and after this hook, to move the list's storage.
            for (int i = 0; i < 40; ++i) rt.AddHook(Phase::Update, [] {}, i % 2 ? -1 : 1);
            rt.AddHook(Phase::Update, [&] { log.push_back("added"); }, -5);
            rt.AddHook(Phase::Late, [&] { log.push_back("late"); });
            rt.Service<LateSystem>();
        }
    });
    rt.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"})) << "another phase's hook joins before that phase";
    // The system was made during the Update pass, so its hook missed that frame even though
    // priority -10 sorts it ahead of the others.
    EXPECT_EQ(rt.Service<LateSystem>().ticks, 0);
    log.clear();
    rt.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "first", "late"})) << "ordered by priority once merged";
    EXPECT_EQ(rt.Service<LateSystem>().ticks, 1);
}

TEST(HookList, HooksRemovedDuringAPassAreSkippedThenGone) {
    Runtime rt;
    std::vector<std::string> log;
    int self = 0, later = 0;
    self = rt.AddHook(Phase::Update, [&] {
        log.push_back("self");
        rt.RemoveHook(self);
        // This one has not had its turn yet, so it must not run even in the current pass; the hook
        // behind it still runs in both frames.
        rt.RemoveHook(later);
    });
    later = rt.AddHook(Phase::Update, [&] { log.push_back("later"); }, 1);
    rt.AddHook(Phase::Update, [&] { log.push_back("kept"); }, 2);
    rt.RunFrames(2, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "kept", "kept"}));
}

TEST(HookList, SceneLoadedCallbacksAddedOrRemovedWhileRunning) {
    Runtime rt;
    rt.AddSceneToBuild("A", [](Scene&) {});
    std::vector<std::string> log;
    int removed = 0;
    bool once = true;
    rt.AddSceneLoadedListener([&](Scene&) {
        log.push_back("first");
        if (!once) return;
        once = false;
        for (int i = 0; i < 20; ++i) rt.AddSceneLoadedListener([](Scene&) {});
        rt.AddSceneLoadedListener([&](Scene&) { log.push_back("added"); });
        rt.RemoveSceneLoadedListener(removed);
    });
    removed = rt.AddSceneLoadedListener([&](Scene&) { log.push_back("removed"); });
    // Listeners run inside LoadScene itself, so the log can be read without a step.
    rt.LoadScene(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    rt.LoadScene(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}
