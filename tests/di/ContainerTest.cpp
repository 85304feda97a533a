/*
 * Exercises the dependency container: how bindings share instances, when services are made,
 * initialised, disposed and destroyed, how a parent is searched, and how constructors and
 * Construct methods get their arguments. The small services append each step of their lives to one
 * shared list, and the tests compare that list with an exact sequence. The fixture empties it
 * before each test, and some tests clear it again midway so that only the next phase is compared.
 * A full run goes from binding through CreateEager and Initialize to Dispose, and leaving a block
 * destroys the container together with what it made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/di/Container.h"

using engine::LogCapture;
using engine::LogLevel;
using namespace engine::di;

namespace container_test {

// Everything the services below do is written here, in order.
std::vector<std::string>& Events() {
    // Created on the first call and kept for the whole run, so entries would carry over from one
    // test to the next if nobody cleared them.
    static std::vector<std::string> events;
    return events;
}

struct ContainerTest : ::testing::Test {
    void SetUp() override { Events().clear(); }
};

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};

struct Store {
    Store() { Events().push_back("Store()"); }
    ~Store() { Events().push_back("~Store"); }
};

struct Clock {
    Clock() { Events().push_back("Clock()"); }
    ~Clock() { Events().push_back("~Clock"); }
};

// Constructor injection, dependencies in the listed order.
struct Greeter : IGreeter, IInitializable, IDisposable {
    using Inject = Deps<Store, Clock>;
    // The parameters must stand in the same order as in Deps. The addresses are kept so that tests
    // can compare them with what the container resolves.
    Greeter(Store& s, Clock& c) : store(&s), clock(&c) { Events().push_back("Greeter()"); }
    ~Greeter() override { Events().push_back("~Greeter"); }
    std::string Greet() override { return "hi"; }
    void Initialize() override { Events().push_back("Greeter.Initialize"); }
    void Dispose() override { Events().push_back("Greeter.Dispose"); }
    Store* store;
    Clock* clock;
};

// Each number gives a separate type and therefore a separate binding, and the number labels its
// events: Service<3> records "S3()", then "S3.Initialize".
template <int N>
struct Service : IInitializable, IDisposable {
    Service() { Events().push_back("S" + std::to_string(N) + "()"); }
    void Initialize() override { Events().push_back("S" + std::to_string(N) + ".Initialize"); }
    void Dispose() override {
        Events().push_back("S" + std::to_string(N) + ".Dispose");
        // The event is recorded before the throw, so a failed Dispose still appears in the list.
        if (N == 2) throw std::runtime_error("dispose broke");
    }
};

} // namespace container_test
using namespace container_test;

TEST_F(ContainerTest, BindingKindsShareOneInstancePerBinding) {
    Store external;
    // Removes the "Store()" entry that external has just recorded.
    Events().clear();
    {
        Container c;
        c.Bind<Store>();
        c.Bind<Clock>();
        c.BindInterfacesAndSelfTo<Greeter, IGreeter>();
        // Counts factory runs. It must stay 0, because the ambiguous IGreeter lookup throws before
        // any factory is called.
        int made = 0;
        c.BindFactory<IGreeter>([&made](Container& k) {
            ++made;
            return k.Instantiate<Greeter>();
        });

        // Two contracts, one object; dependencies are the container's singles.
        Greeter& g = c.Resolve<Greeter>();
        EXPECT_EQ(&c.Resolve<Greeter>(), &g);
        EXPECT_EQ(g.store, &c.Resolve<Store>());
        EXPECT_EQ(g.clock, &c.Resolve<Clock>());
        // IGreeter now has two bindings: the container refuses to guess.
        EXPECT_THROW(c.Resolve<IGreeter>(), ResolveError);
        EXPECT_EQ(made, 0);
    }
    {
        Container c;
        c.BindInstance(external);
        c.Bind<Clock>();
        c.BindFactory<IGreeter>([](Container& k) { return k.Instantiate<Greeter>(); });
        IGreeter& a = c.Resolve<IGreeter>();
        // The factory's result is kept: a second lookup gives the same object instead of running
        // the factory again.
        EXPECT_EQ(&a, &c.Resolve<IGreeter>());
        EXPECT_EQ(a.Greet(), "hi");
        // A factory-made service is reachable only by its contract.
        EXPECT_EQ(c.TryResolve<Greeter>(), nullptr);
        // external is still alive when the events are counted below, so the single "~Store" found
        // there comes from the Store that the first container made itself.
        EXPECT_EQ(&c.Resolve<Store>(), &external);
    }
    // The bound instance is not owned: the second container never destroyed it.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "~Store"), 1);
}

// Made at start-up; its clock only when first asked for.
struct LazyReader {
    using Inject = Deps<Store, Lazy<Clock>>;
    // Store is a plain dependency and must exist before this constructor runs, while the Lazy
    // handle arrives without its Clock having been made.
    LazyReader(Store&, Lazy<Clock> c) : clock(c) { Events().push_back("LazyReader()"); }
    Lazy<Clock> clock;
};

TEST_F(ContainerTest, ALazyDependencyIsResolvedOnFirstUseOnlyFromItsOwnContainer) {
    // Declared before the child, which points to it, so that it is destroyed after the child.
    Container parent;
    parent.Bind<Clock>();
    Container c(&parent);
    c.Bind<Store>();
    c.Bind<LazyReader>().NonLazy();
    // Only LazyReader is marked NonLazy, yet Store is made as well because the constructor needs
    // it. No "Clock()" entry may appear at this point.
    c.CreateEager();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Store()", "LazyReader()"}));
    LazyReader& reader = c.Resolve<LazyReader>();
    EXPECT_FALSE(reader.clock.resolved());
    Clock* first = &reader.clock.get();
    EXPECT_EQ(first, &parent.Resolve<Clock>()) << "found through the parent, like any dependency";
    EXPECT_EQ(&*reader.clock, first);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Store()", "LazyReader()", "Clock()"})) << "made once, when used";

    // Nothing bound: the failure comes at first use, as a plain resolve's would.
    Container bare;
    bare.Bind<Store>();
    bare.Bind<LazyReader>();
    LogCapture log(LogLevel::Error);
    // Creating the reader succeeds although no Clock is bound; the missing binding matters only
    // when get() is called.
    LazyReader& unbound = bare.Resolve<LazyReader>();
    EXPECT_THROW(unbound.clock.get(), ResolveError);
}

TEST_F(ContainerTest, EagerCreationInitializeAndDisposeFollowBindingOrder) {
    {
        Container c;
        c.BindInterfacesAndSelfTo<Service<1>>().NonLazy();
        c.BindInterfacesAndSelfTo<Service<2>>();  // lazy, but has an initialise step
        c.BindInterfacesAndSelfTo<Service<3>>().NonLazy();
        c.Bind<Service<4>>().NonLazy();           // bound by itself only: no lifecycle
        c.BindInterfacesAndSelfTo<Service<5>>();  // lazy and never needed

        EXPECT_TRUE(Events().empty()) << "nothing is made before the context starts";
        c.CreateEager();
        // S2 and S5 are not marked NonLazy and so are missing here, while S4 is made although it
        // has no lifecycle.
        EXPECT_EQ(Events(), (std::vector<std::string>{"S1()", "S3()", "S4()"}));

        Events().clear();
        c.Initialize();
        c.Initialize(); // once only
        // Initialize walks the bindings in order and creates a lazy service just before its own
        // step, which puts "S2()" between "S1.Initialize" and "S2.Initialize". S4 was bound
        // without its interfaces, so its Initialize is not called.
        EXPECT_EQ(Events(), (std::vector<std::string>{"S1.Initialize", "S2()", "S2.Initialize", "S3.Initialize",
                                                      "S5()", "S5.Initialize"}));

        Events().clear();
        LogCapture log(LogLevel::Error);
        // The exception from S2 does not leave this call: it is logged, and S1 is still disposed.
        // The second call adds no events.
        c.Dispose();
        c.Dispose();
        // Reverse order; S2 throws, the ones before it still run.
        EXPECT_EQ(Events(), (std::vector<std::string>{"S5.Dispose", "S3.Dispose", "S2.Dispose", "S1.Dispose"}));
        EXPECT_TRUE(log.Contains("Service<2>")) << "the failing service is named";
    }
}

TEST_F(ContainerTest, DisposeSkipsWhatWasNeverCreatedAndDestructionIsNewestFirst) {
    {
        Container c;
        c.Bind<Store>();
        c.Bind<Clock>();
        c.BindInterfacesAndSelfTo<Greeter>(); // detected lifecycle with no interface listed
        c.BindInterfacesAndSelfTo<Service<7>>();
        // Service<7> is not resolved, so it must leave no event at all, not even a Dispose.
        c.Resolve<Greeter>(); // makes Store, Clock, then Greeter
        Events().clear();
    } // no Initialize ran: Dispose still reaches the created Greeter only
    // Greeter keeps pointers to Store and Clock, so it has to go before them. Destruction is the
    // reverse of creation: Store, Clock, Greeter becomes Greeter, Clock, Store.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Greeter.Dispose", "~Greeter", "~Clock", "~Store"}));
}

namespace container_test {
struct Project {};
struct SceneOnly {};
// The number tells which container supplied the object: 1 for the project, 2 for the scene.
struct Shadowed {
    int from = 0;
};
} // namespace container_test

TEST_F(ContainerTest, ParentIsSearchedWhenATypeIsNotBoundLocally) {
    Container project;
    project.Bind<Project>();
    Shadowed projectShadow{1};
    project.BindInstance(projectShadow);

    Container scene(&project);
    scene.Bind<SceneOnly>();
    Shadowed sceneShadow{2};
    scene.BindInstance(sceneShadow);

    EXPECT_EQ(&scene.Resolve<Project>(), &project.Resolve<Project>());
    // Both containers bind this type, and the local binding wins over the parent's.
    EXPECT_EQ(scene.Resolve<Shadowed>().from, 2);
    // The search runs from child to parent only, so the project can't see what the scene binds.
    EXPECT_EQ(project.TryResolve<SceneOnly>(), nullptr);
    EXPECT_TRUE(scene.HasBinding<Project>());
    EXPECT_FALSE(project.HasBinding<SceneOnly>());
}

namespace container_test {
struct NeedsSceneOnly {
    using Inject = Deps<SceneOnly>;
    explicit NeedsSceneOnly(SceneOnly&) {}
};
// Declared ahead because CycleA names CycleB before its definition.
struct CycleB;
struct CycleA {
    using Inject = Deps<CycleB>;
    explicit CycleA(CycleB&) {}
};
struct CycleB {
    using Inject = Deps<CycleA>;
    explicit CycleB(CycleA&) {}
};
struct Fragile {
    // Static, so the count outlasts each object. Only attempt 1 throws, and the test sets the
    // count back to 0 first to make that happen.
    static inline int attempts = 0;
    Fragile() {
        if (++attempts == 1) throw std::runtime_error("disk not ready");
    }
};
} // namespace container_test

TEST_F(ContainerTest, FailuresAreLoggedWithTheTypeAndThrown) {
    Fragile::attempts = 0;
    Container c;
    c.Bind<NeedsSceneOnly>();
    c.Bind<CycleA>();
    c.Bind<CycleB>();
    c.Bind<Fragile>();

    {
        LogCapture log(LogLevel::Error);
        EXPECT_EQ(c.TryResolve<SceneOnly>(), nullptr);
        EXPECT_TRUE(log.Lines().empty()) << "TryResolve does not complain";
    }
    struct Case {
        const char* what;
        std::function<void()> resolve;
        // Text that the error log must contain. For an unbound dependency it names the missing
        // type, not the service that asked for it.
        const char* named;
    };
    // The rows share one container. Fragile uses up its failing attempt 1 in the last row, so the
    // lookup after the loop is attempt 2 and succeeds.
    const Case cases[] = {
        {"unbound type", [&] { c.Resolve<SceneOnly>(); }, "no binding for container_test::SceneOnly"},
        {"unbound dependency", [&] { c.Resolve<NeedsSceneOnly>(); }, "no binding for container_test::SceneOnly"},
        {"cycle", [&] { c.Resolve<CycleA>(); }, "dependency cycle while creating container_test::CycleA"},
        {"constructor throws", [&] { c.Resolve<Fragile>(); }, "creating container_test::Fragile failed"},
    };
    for (const Case& k : cases) {
        // A fresh capture for each row: the first two rows expect the same text, so a shared one
        // would let the first row's message satisfy the second.
        LogCapture log(LogLevel::Error);
        try {
            k.resolve();
            ADD_FAILURE() << k.what << ": no exception";
        } catch (const std::exception& e) {
            EXPECT_TRUE(log.Contains(k.named)) << k.what << ": " << e.what();
        }
    }
    // A failed creation can be retried.
    EXPECT_NO_THROW(c.Resolve<Fragile>());
}

namespace container_test {
struct Widget {
    // Every parameter form: reference, const reference, pointer, the container.
    void Construct(Store& s, const Clock& c, Project* p, Container& k) {
        store = &s;
        clock = &c;
        project = p;
        container = &k;
        ++calls;
    }
    Store* store = nullptr;
    const Clock* clock = nullptr;
    Project* project = nullptr;
    Container* container = nullptr;
    int calls = 0;
};
struct Plain {
    int value = 5;
};
// Constructor and Construct both: Construct runs after the constructor.
struct Both {
    using Inject = Deps<Store>;
    explicit Both(Store& s) : store(&s) {}
    // True only if the constructor had already set store when Construct ran.
    void Construct(Clock&) { clockAfterStore = store != nullptr; }
    Store* store;
    bool clockAfterStore = false;
};
} // namespace container_test

TEST_F(ContainerTest, ConstructInjectionResolvesEachParameterByItsPlainType) {
    Container project;
    // Project is bound in the parent alone, so the widget's pointer has to come from there, while
    // the Container parameter receives c itself and not the parent.
    project.Bind<Project>();
    Container c(&project);
    c.Bind<Store>();
    c.Bind<Clock>();

    Widget w;
    // The widget is a local object that was never bound; Inject only calls its Construct with
    // resolved arguments.
    Inject(w, c);
    EXPECT_EQ(w.calls, 1);
    EXPECT_EQ(w.store, &c.Resolve<Store>());
    EXPECT_EQ(w.clock, &c.Resolve<Clock>());
    EXPECT_EQ(w.project, &project.Resolve<Project>());
    EXPECT_EQ(w.container, &c);

    Plain p;
    Inject(p, c); // no Construct: nothing happens
    EXPECT_EQ(p.value, 5);

    c.Bind<Both>();
    EXPECT_TRUE(c.Resolve<Both>().clockAfterStore);

    // A missing parameter type is named; Construct is not called half-resolved.
    Container bare;
    bare.Bind<Store>();
    Widget half;
    LogCapture log(LogLevel::Error);
    // Store could be resolved but Clock could not, and the zero call count shows that no argument
    // reaches Construct unless all required ones are found.
    EXPECT_THROW(Inject(half, bare), ResolveError);
    EXPECT_EQ(half.calls, 0);
    EXPECT_TRUE(log.Contains("Clock"));
}

namespace container_test {
// Links many users share: each optional, filled from what the container binds.
struct Links {
    // MoreLinks inherits this flag. Neither bundle is bound in a container: both are taken by
    // value and filled through their own Construct.
    static constexpr bool kInjectedBundle = true;
    Store* store = nullptr;
    Clock* clock = nullptr;
    // An Optional converts to a plain pointer, which is null when the type is not bound, so no
    // ResolveError is thrown for it.
    void Construct(Optional<Store> s, Optional<Clock> k) {
        store = s;
        clock = k;
    }
};
struct MoreLinks : Links {
    Project* project = nullptr;
    // This hides the base's Construct, so the base links must come in as a bundle of their own.
    void Construct(Links base, Optional<Project> p) {
        // Assigns only the base part, store and clock; project is set separately on the next line.
        static_cast<Links&>(*this) = base;
        project = p;
    }
};
struct LinkUser {
    MoreLinks links;
    Store* store = nullptr;
    // Store is a reference and therefore required, whereas every link inside the bundle may be
    // null.
    void Construct(Store& s, MoreLinks l) {
        store = &s;
        links = l;
    }
};
} // namespace container_test

TEST_F(ContainerTest, OptionalParametersAndBundlesTakeWhatIsBoundAndNullOtherwise) {
    Container c;
    c.Bind<Store>();
    LinkUser user;
    Inject(user, c);
    EXPECT_EQ(user.store, &c.Resolve<Store>());
    EXPECT_EQ(user.links.store, &c.Resolve<Store>()) << "a bundle inside a bundle is filled too";
    EXPECT_EQ(user.links.clock, nullptr);
    EXPECT_EQ(user.links.project, nullptr);

    Container project;
    project.Bind<Project>();
    project.Bind<Clock>();
    Container scene(&project);
    scene.Bind<Store>();
    // The same object is injected a second time, and the new values replace the old ones: the
    // store link now points to the scene's Store instead of the first container's.
    Inject(user, scene);
    EXPECT_EQ(user.links.clock, &project.Resolve<Clock>()) << "the parent is searched";
    EXPECT_EQ(user.links.project, &project.Resolve<Project>());
    EXPECT_EQ(user.links.store, &scene.Resolve<Store>());
}
