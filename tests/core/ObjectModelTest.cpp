/*
 * Pins the object model's rules: when lifecycle callbacks run, how activation and destruction
 * spread through a hierarchy, and how scenes and services come and go. Components append their
 * callbacks to one global log, which tests clear before the part they examine and then compare
 * whole, so an extra or misplaced callback fails too. Destroy only queues; the object stays
 * reachable until a step flushes the queue, which is why many tests call Step(0) before looking at
 * the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Shared by all Recorder instances and outlives each test's runtime, so SetUp must empty it or one
// test's teardown could leave entries for the next.
std::vector<std::string> g_events;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { g_events.push_back(id + ":Awake"); }
    void OnEnable() override { g_events.push_back(id + ":OnEnable"); }
    void Start() override { g_events.push_back(id + ":Start"); }
    void Update() override { g_events.push_back(id + ":Update"); }
    void LateUpdate() override { g_events.push_back(id + ":LateUpdate"); }
    void FixedUpdate() override { g_events.push_back(id + ":FixedUpdate"); }
    void OnDisable() override { g_events.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_events.push_back(id + ":OnDestroy"); }
};

struct Idle : Component {};

struct Fixture : ::testing::Test {
    Runtime rt;
    void SetUp() override {
        g_events.clear();
        // Tests pick their steps around this value: a single step of 0.02 s yields one
        // FixedUpdate, a first step of 0.01 s yields none.
        rt.time().fixedDeltaTime = 0.02f;
    }
};
} // namespace

TEST_F(Fixture, LifecycleRunsInEngineOrder) {
    GameObject* go = CreateObject("a");
    go->AddComponent<Recorder>();
    // Awake and OnEnable have already run when AddComponent returns; Start waits for the first
    // frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    g_events.clear();
    rt.Step(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    g_events.clear();
    Destroy(go);
    EXPECT_TRUE(g_events.empty()) << "destruction waits for the end of the frame";
    rt.Step(0.f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(Fixture, DestroyPendingObjectsStopUpdatingAndRefsDieAtFrameEnd) {
    GameObject* go = CreateObject("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(go);
    rt.Step(0.01f);
    Destroy(go);
    g_events.clear();
    // Being queued does not make a reference empty; only the flush at the end of the frame does.
    EXPECT_TRUE(ref);
    rt.Step(0.01f);
    // No Update or LateUpdate appears: a doomed object is skipped for the rest of its last frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(Fixture, InactiveObjectsDeferAwakeUntilActivated) {
    GameObject* parent = CreateObject("p");
    GameObject* child = CreateObject("c", &parent->transform());
    // The parent is switched off before the component is added, so Awake has to wait. The child
    // keeps its own active flag and is inactive only through its parent.
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    rt.Step(0.01f);
    EXPECT_TRUE(g_events.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    g_events.clear();
    parent->SetActive(false);
    // Awake belongs to the first activation alone; switching off again gives just OnDisable.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:OnDisable"}));
}

TEST_F(Fixture, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            gameObject().AddComponent<Recorder>("late");
        }
    };
    CreateObject("s")->AddComponent<Spawner>();
    rt.Step(0.01f);
    // The new component wakes inside the AddComponent call but joins no later phase of this frame,
    // so neither Start nor LateUpdate is logged.
    EXPECT_EQ(g_events, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    g_events.clear();
    rt.Step(0.01f);
    EXPECT_EQ(g_events.front(), "late:Start");
}

TEST_F(Fixture, OnlyComponentsWithUpdateHooksAreListed) {
    for (int i = 0; i < 10; ++i) CreateObject("idle")->AddComponent<Idle>();
    CreateObject("r")->AddComponent<Recorder>();
    // The ten Idle components override no update callback and take no place in the lists; the
    // single Recorder accounts for each count.
    EXPECT_EQ(rt.updateLists().Count(0), 1u);
    EXPECT_EQ(rt.updateLists().Count(2), 1u);
}

TEST_F(Fixture, FindsComponentsInChildrenAndParents) {
    GameObject* root = CreateObject("root");
    GameObject* mid = CreateObject("mid", &root->transform());
    GameObject* leaf = CreateObject("leaf", &mid->transform());
    auto* r = leaf->AddComponent<Recorder>();
    mid->SetActive(false);
    // The default search passes over inactive objects, and the leaf is inactive through mid;
    // passing true includes it.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
    auto* top = root->AddComponent<Idle>();
    EXPECT_EQ(leaf->GetComponentInParent<Idle>(true), top);
    EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
}

TEST_F(Fixture, DisabledComponentGetsNoUpdatesButStaysAwake) {
    auto* r = CreateObject("a")->AddComponent<Recorder>();
    rt.Step(0.01f);
    r->SetEnabled(false);
    g_events.clear();
    rt.Step(0.02f);
    EXPECT_TRUE(g_events.empty());
    r->SetEnabled(true);
    // Enabling again calls OnEnable at once, without a second Awake or Start.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:OnEnable"}));
}

TEST_F(Fixture, DestroyingAParentDestroysChildrenFirst) {
    GameObject* p = CreateObject("p");
    p->AddComponent<Recorder>("p");
    GameObject* c = CreateObject("c", &p->transform());
    c->AddComponent<Recorder>("c");
    Ref<GameObject> cref(c);
    g_events.clear();
    Destroy(p);
    rt.Step(0);
    // Only the parent was passed to Destroy, so the child's end comes from the hierarchy.
    EXPECT_FALSE(cref);
    EXPECT_EQ(rt.objectCount(), 0u);
}

// A subtree lets go of itself before it is freed: its siblings outside keep their
// order, and a child destroyed in the same frame before its parent leaves no trace
// in the parent's list (ASan catches one).
TEST_F(Fixture, DestroyingSubtreesKeepsTheSiblingsAroundThem) {
    GameObject* root = CreateObject("root");
    std::vector<GameObject*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(CreateObject("row" + std::to_string(i), &root->transform()));
        for (int j = 0; j < 5; ++j) CreateObject("cell", &rows.back()->transform());
    }
    GameObject* cell = &rows[2]->transform().GetChild(4)->gameObject();
    Destroy(cell);    // queued first, so it goes while its row is already doomed
    Destroy(rows[2]);
    Destroy(rows[0]);
    rt.Step(0);
    ASSERT_EQ(root->transform().childCount(), 2);
    EXPECT_EQ(root->transform().GetChild(0), &rows[1]->transform());
    EXPECT_EQ(root->transform().GetChild(1), &rows[3]->transform());
    EXPECT_EQ(rows[3]->transform().GetSiblingIndex(), 1);
    // Of 25 objects (the root and four rows of one plus five cells) two whole rows go, leaving 1 +
    // 2 * 6 = 13.
    EXPECT_EQ(rt.objectCount(), 1u + 2u * 6u);
    Destroy(root);
    rt.Step(0);
    EXPECT_EQ(rt.objectCount(), 0u);
}

// Destroys another object from its OnDestroy; that one goes in the same flush.
struct Takes : Component {
    // Must be set before this component's object is destroyed, as OnDestroy passes it on
    // unchecked.
    GameObject* other = nullptr;
    void OnDestroy() override { Destroy(other); }
};

TEST_F(Fixture, DestroyingInAnyOrderKeepsTheOthersAndDestroyMayQueueMore) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) made.push_back(CreateObject("o" + std::to_string(i)));
    // Object 5 is never destroyed directly; it is queued while the flush is already running and
    // still has to go in that same step, leaving only 2 and 4.
    made[1]->AddComponent<Takes>()->other = made[5];
    std::vector<Ref<GameObject>> refs(made.begin(), made.end());
    Destroy(made[3]); // middle
    Destroy(made[0]); // first
    Destroy(made[1]); // takes the last with it
    rt.Step(0);
    for (int i : {0, 1, 3, 5}) EXPECT_FALSE(refs[size_t(i)]) << i;
    for (int i : {2, 4}) {
        ASSERT_TRUE(refs[size_t(i)]) << i;
        EXPECT_EQ(refs[size_t(i)]->name(), "o" + std::to_string(i));
    }
    EXPECT_EQ(rt.objectCount(), 2u);

    // Objects made afterwards take the freed places and go the same way.
    GameObject* late = CreateObject("late");
    Ref<GameObject> lateRef(late);
    Destroy(made[4]);
    rt.Step(0);
    EXPECT_TRUE(refs[2]);
    EXPECT_TRUE(lateRef);
    // Object 2 and the late one remain, so removing 4 disturbed neither an old object nor a newly
    // placed one.
    EXPECT_EQ(rt.objectCount(), 2u);
    Destroy(late);
    Destroy(made[2]);
    rt.Step(0);
    EXPECT_EQ(rt.objectCount(), 0u);
}

TEST_F(Fixture, ScenesLoadAsyncWithHeldActivationAndKeepPersistentObjects) {
    int built = 0;
    rt.AddSceneToBuild("Loading", [](Scene& s) { s.CreateObject("loader"); });
    rt.AddSceneToBuild("Game", [&](Scene& s) {
        ++built;
        s.CreateObject("road");
    });
    rt.LoadScene(0);
    GameObject* keep = CreateObject("keep");
    rt.DontDestroyOnLoad(keep);
    Ref<GameObject> loader(rt.activeScene()->Find("loader"));
    ASSERT_TRUE(loader);
    auto op = rt.LoadSceneAsync(1);
    // Set before any frame runs, so the load cannot activate first. While it is held, progress
    // stops at 0.9 and the scene's builder is not called.
    op->allowSceneActivation = false;
    rt.RunFrames(20);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(built, 0);
    op->allowSceneActivation = true;
    rt.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.f);
    EXPECT_EQ(rt.activeScene()->name(), "Game");
    // Activating the new scene frees the old one's objects; keep survives because it was moved to
    // the persistent scene.
    EXPECT_FALSE(loader);
    EXPECT_NE(rt.activeScene()->Find("road"), nullptr);
    EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");
}

TEST_F(Fixture, TimeScaleScalesDeltaButNotUnscaledOrFixedCount) {
    rt.time().timeScale = 0.5f;
    CreateObject("r")->AddComponent<Recorder>();
    g_events.clear();
    rt.Step(0.04f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.04f);
    int fixed = 0;
    for (auto& e : g_events) fixed += e == "r:FixedUpdate";
    // Fixed steps follow scaled time: 0.04 * 0.5 = 0.02 s is one step, where unscaled time would
    // have given two.
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(RuntimeServices, MadeOnFirstUseAndDestroyedAfterObjects) {
    // Static because member functions of a local struct cannot use the enclosing function's
    // automatic variables.
    static std::vector<std::string> log;
    struct Sys : RuntimeService {
        explicit Sys(Runtime&) {}
        ~Sys() override { log.push_back("sys"); }
    };
    struct Comp : Component {
        void OnDestroy() override { log.push_back("comp"); }
    };
    {
        Runtime rt;
        // FindService only looks; Service is what creates the instance, and later calls return
        // that same one.
        EXPECT_EQ(rt.FindService<Sys>(), nullptr);
        Sys& a = rt.Service<Sys>();
        EXPECT_EQ(&a, &rt.Service<Sys>());
        EXPECT_EQ(rt.FindService<Sys>(), &a);
        CreateObject("x")->AddComponent<Comp>();
    }
    // Read after the block so that the runtime's destructor has run: components may still use
    // services in OnDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"comp", "sys"}));
}
