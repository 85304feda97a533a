#pragma once
// Dependency-injection container: single-instance bindings, looked up by type,
// with a parent container searched when a type is not bound locally (a scene's
// container has the project's as parent).
//
// Bindings (all single instance; lazy unless marked NonLazy()):
//     c.Bind<SaveManager>();                                   // by its own type
//     c.BindInterfacesAndSelfTo<GameManager>();                // + its lifecycle steps
//     c.BindInterfacesAndSelfTo<Analytics, IAnalytics>();      // + listed interfaces
//     c.BindFactory<IAdvertisement>([](Container& k) { return k.Instantiate<Ads>(); });
//     c.BindInstance(settingsAsset);                           // an object owned elsewhere
//
// Injection. A type's constructor dependencies are listed in a member alias and
// passed as references, in order:
//     class CurrencyManager { public: using Inject = engine::di::Deps<SignalBus, SaveManager>;
//                             CurrencyManager(SignalBus&, SaveManager&); };
// A dependency listed as Lazy<T> is passed as a Lazy<T> that resolves T on its first
// use, for a service made at start-up whose input the first frames do not need.
// Types without the alias are default-constructed. After construction, a member
// function Construct(...) is called when the type has one; each parameter (a
// reference or a pointer) is resolved by its plain type, and a Container& parameter
// receives the container itself. A parameter taken by value whose class declares
// `static constexpr bool kInjectedBundle = true` is a bundle of links: it is made
// default and gets its own Construct first (a set of optional services that many
// components share).
//
// Lifecycle. Only bindings made with BindInterfacesAndSelfTo / BindInterfacesTo
// register the IInitializable and IDisposable steps of their type (as a container
// finds them through the interfaces the service is bound to). Initialize() runs each
// once, in binding order, creating lazy ones as needed; Dispose() runs in reverse
// binding order for the instances that exist, and a failing Dispose is logged
// without stopping the others. Instances are destroyed with the container, newest
// first.
//
// Failures: resolving a type that is bound nowhere logs an error naming the type
// and throws ResolveError; so does a dependency cycle. A constructor, Construct or
// Initialize that throws is logged with the service's name and rethrown.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/di/TypeId.h"

namespace engine::di {

struct IInitializable {
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

struct IDisposable {
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

template <class... Ts>
struct Deps {};

// A Construct parameter that may be unbound: null then, where a reference or
// pointer parameter would fail the injection.
//     void Construct(SignalBus& bus, Optional<SettingsPopup> popup);
template <class T>
class Optional {
public:
    using element_type = T;
    Optional(T* value = nullptr) : value_(value) {}
    T* get() const { return value_; }
    operator T*() const { return value_; }
    T* operator->() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

private:
    T* value_;
};

class Container;

// A constructor dependency resolved on first use. It keeps the container it came
// from, which outlives everything the container made.
template <class T>
class Lazy {
public:
    using element_type = T;
    explicit Lazy(Container& container) : container_(&container) {}
    T& get() const;
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    bool resolved() const { return value_ != nullptr; }

private:
    Container* container_;
    mutable T* value_ = nullptr;
};

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T> void Inject(T& object, Container& container);

namespace detail {
struct ContractFamily;

template <class T> struct DepsOf { using type = Deps<>; };
template <class T>
    requires requires { typename T::Inject; }
struct DepsOf<T> { using type = typename T::Inject; };

template <class T> struct IsDeps : std::false_type {};
template <class... Ts> struct IsDeps<Deps<Ts...>> : std::true_type {};

// Parameter list of a member function, whatever its qualifiers.
template <class M> struct MemberArgs;
template <class R, class C, class... A> struct MemberArgs<R (C::*)(A...)> { using type = Deps<A...>; };
template <class R, class C, class... A> struct MemberArgs<R (C::*)(A...) noexcept> { using type = Deps<A...>; };
template <class R, class C, class... A> struct MemberArgs<R (C::*)(A...) const> { using type = Deps<A...>; };
template <class R, class C, class... A> struct MemberArgs<R (C::*)(A...) const noexcept> { using type = Deps<A...>; };

template <class P> using Plain = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<P>>>;
template <class P> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<Optional<T>> : std::true_type {};
template <class P> struct IsLazy : std::false_type {};
template <class T> struct IsLazy<Lazy<T>> : std::true_type {};
template <class P> concept Bundle = std::is_class_v<P> && requires { requires P::kInjectedBundle; };

template <class T> struct UniquePtrElement;
template <class T, class D> struct UniquePtrElement<std::unique_ptr<T, D>> { using type = T; };

} // namespace detail

class Container {
public:
    class BindingRef {
    public:
        // Create when the context starts rather than on first use.
        BindingRef& NonLazy();

    private:
        friend class Container;
        BindingRef(Container& c, size_t index) : container_(&c), index_(index) {}
        Container* container_;
        size_t index_;
    };

    explicit Container(Container* parent = nullptr) : parent_(parent) {}
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    Container* Parent() const { return parent_; }

    template <class T> BindingRef Bind() { return BindWith<T, Deps<T>>(false); }
    template <class T, class... Interfaces> BindingRef BindInterfacesAndSelfTo() {
        return BindWith<T, Deps<T, Interfaces...>>(true);
    }
    template <class T, class... Interfaces> BindingRef BindInterfacesTo() {
        return BindWith<T, Deps<Interfaces...>>(true);
    }

    // The factory receives this container and returns std::unique_ptr<P> with P
    // derived from Contract; the made instance is reachable as Contract only.
    template <class Contract, class F> BindingRef BindFactory(F factory);

    // An object that outlives the container (settings assets, the signal bus); not
    // owned, not initialised or disposed. Reachable as As (default: its own type).
    template <class As = void, class T> BindingRef BindInstance(T& instance);

    // The bound instance; logs and throws ResolveError when nothing is bound.
    template <class T> T& Resolve();
    // The bound instance or null. A binding that fails to construct still throws.
    template <class T> T* TryResolve();
    template <class T> bool HasBinding() const;

    // A new, unbound T built with its constructor dependencies and Construct.
    template <class T> std::unique_ptr<T> Instantiate();
    // Calls obj.Construct(...) with resolved arguments; nothing when T has none.
    template <class T> void Inject(T& obj) { di::Inject(obj, *this); }

    // Objects made outside the container (process-wide holders) that get their
    // Construct call when the context injects its queue, after the eager bindings.
    template <class T> void QueueForInjection(T& object) {
        queued_.push_back({&object, [](void* p, Container& c) { di::Inject(*static_cast<T*>(p), c); }});
    }
    // Injects the queued objects in the order queued; each once.
    void InjectQueued();

    // Context steps, each at most once (later calls do nothing).
    void CreateEager();
    void Initialize();
    void Dispose();

private:
    struct Binding {
        std::string_view name;
        bool eager = false;
        bool creating = false;
        bool initialized = false;
        void* instance = nullptr;          // the concrete object
        std::function<void*(Container&)> create;
        void (*destroy)(void*) = nullptr;  // null when not owned
        void (*initialize)(void*) = nullptr;
        void (*dispose)(void*) = nullptr;
    };
    struct Contract {
        size_t binding;
        void* (*cast)(void*);              // concrete pointer to contract pointer
    };

    template <class T> static uint32_t ContractId() { return TypeIndex<detail::ContractFamily>::Of<T>(); }

    template <class T, class ContractList> BindingRef BindWith(bool lifecycle);
    template <class T, class... Cs> void AddContracts(size_t binding, Deps<Cs...>);
    template <class T> void AddLifecycle(Binding& b);
    template <class T, class... Ds> static std::unique_ptr<T> Make(Container& c, Deps<Ds...>);

    size_t NewBinding(std::string_view name);
    void AddContract(uint32_t id, Contract contract);
    // Local lookup: null when not bound here; throws when bound twice.
    void* FindLocal(uint32_t id, std::string_view name);
    void* Get(size_t binding);
    [[noreturn]] void Missing(std::string_view name) const;

    struct Queued {
        void* object;
        void (*inject)(void*, Container&);
    };

    Container* parent_;
    std::vector<Queued> queued_;
    std::deque<Binding> bindings_;                 // stable: a factory may bind more
    std::vector<std::vector<Contract>> contracts_; // by contract id
    std::vector<size_t> created_;                  // binding indices in creation order
    bool eagerDone_ = false;
    bool initializeDone_ = false;
    bool disposeDone_ = false;
};

// --- injection -------------------------------------------------------------

namespace detail {
template <class P>
decltype(auto) Argument(Container& c) {
    using U = Plain<P>;
    static_assert(std::is_reference_v<P> || std::is_pointer_v<P> || IsOptional<std::remove_cv_t<P>>::value ||
                      Bundle<std::remove_cv_t<P>>,
                  "injected parameters are references, pointers, Optional or bundles");
    if constexpr (Bundle<std::remove_cv_t<P>>) {
        std::remove_cv_t<P> bundle{};
        di::Inject(bundle, c);
        return bundle;
    } else if constexpr (IsOptional<std::remove_cv_t<P>>::value) {
        using O = std::remove_cv_t<P>;
        return O(c.TryResolve<typename O::element_type>());
    } else if constexpr (std::is_same_v<U, Container>) {
        if constexpr (std::is_pointer_v<P>) return &c;
        else return (c);
    } else {
        U& value = c.Resolve<U>();
        if constexpr (std::is_pointer_v<P>) return &value;
        else return (value);
    }
}

template <class T, class... A>
void CallConstruct(T& obj, Container& c, Deps<A...>) {
    // Resolved left to right (braced init keeps the order), then called.
    std::tuple<A...> args{Argument<A>(c)...};
    std::apply([&obj](auto&&... a) { obj.Construct(std::forward<decltype(a)>(a)...); }, args);
}
} // namespace detail

template <class T>
void Inject(T& object, Container& container) {
    if constexpr (requires { &T::Construct; }) {
        using Args = typename detail::MemberArgs<decltype(&T::Construct)>::type;
        detail::CallConstruct(object, container, Args{});
    }
}

// The step the core's AddComponent calls for a component with a Construct.
template <class T> struct ConstructInjection {
    static void Run(T& object, Container& container) { Inject(object, container); }
};

// --- templates -------------------------------------------------------------

namespace detail {
template <class D>
decltype(auto) Dependency(Container& c) {
    if constexpr (IsLazy<D>::value) return D(c);
    else return c.Resolve<D>();
}
} // namespace detail

template <class T, class... Ds>
std::unique_ptr<T> Container::Make(Container& c, Deps<Ds...>) {
    // Braced init evaluates the Resolve calls in the listed order.
    return std::unique_ptr<T>(new T{detail::Dependency<Ds>(c)...});
}

template <class T>
T& Lazy<T>::get() const {
    if (!value_) value_ = &container_->Resolve<T>();
    return *value_;
}

template <class T>
std::unique_ptr<T> Container::Instantiate() {
    using D = typename detail::DepsOf<T>::type;
    static_assert(detail::IsDeps<D>::value, "T::Inject must be engine::di::Deps<...>");
    std::unique_ptr<T> obj;
    if constexpr (std::is_same_v<D, Deps<>>) obj = std::make_unique<T>();
    else obj = Make<T>(*this, D{});
    di::Inject(*obj, *this);
    return obj;
}

template <class T>
void Container::AddLifecycle(Binding& b) {
    if constexpr (std::is_base_of_v<IInitializable, T>)
        b.initialize = [](void* p) { static_cast<IInitializable*>(static_cast<T*>(p))->Initialize(); };
    if constexpr (std::is_base_of_v<IDisposable, T>)
        b.dispose = [](void* p) { static_cast<IDisposable*>(static_cast<T*>(p))->Dispose(); };
}

template <class T, class... Cs>
void Container::AddContracts(size_t binding, Deps<Cs...>) {
    (
        [&] {
            static_assert(std::is_base_of_v<Cs, T> || std::is_same_v<Cs, T>, "a contract must be a base of the type");
            // The lifecycle interfaces are steps, not something to resolve.
            if constexpr (!std::is_same_v<Cs, IInitializable> && !std::is_same_v<Cs, IDisposable>)
                AddContract(ContractId<Cs>(),
                            Contract{binding, [](void* p) -> void* { return static_cast<Cs*>(static_cast<T*>(p)); }});
        }(),
        ...);
}

template <class T, class ContractList>
Container::BindingRef Container::BindWith(bool lifecycle) {
    const size_t index = NewBinding(kTypeName<T>);
    Binding& b = bindings_[index];
    b.create = [](Container& c) -> void* { return c.Instantiate<T>().release(); };
    b.destroy = [](void* p) { delete static_cast<T*>(p); };
    if (lifecycle) AddLifecycle<T>(b);
    AddContracts<T>(index, ContractList{});
    return BindingRef(*this, index);
}

template <class Contract, class F>
Container::BindingRef Container::BindFactory(F factory) {
    using Made = typename detail::UniquePtrElement<std::invoke_result_t<F&, Container&>>::type;
    static_assert(std::is_base_of_v<Contract, Made> || std::is_same_v<Contract, Made>,
                  "the factory must make the contract type or a type derived from it");
    const size_t index = NewBinding(kTypeName<Contract>);
    Binding& b = bindings_[index];
    b.create = [f = std::move(factory)](Container& c) mutable -> void* { return f(c).release(); };
    b.destroy = [](void* p) { delete static_cast<Made*>(p); };
    AddContracts<Made>(index, Deps<Contract>{});
    return BindingRef(*this, index);
}

template <class As, class T>
Container::BindingRef Container::BindInstance(T& instance) {
    using Target = std::conditional_t<std::is_void_v<As>, T, As>;
    const size_t index = NewBinding(kTypeName<Target>);
    Binding& b = bindings_[index];
    b.instance = &instance;
    AddContracts<T>(index, Deps<Target>{});
    return BindingRef(*this, index);
}

template <class T>
T* Container::TryResolve() {
    for (Container* c = this; c; c = c->parent_) {
        if (void* p = c->FindLocal(ContractId<T>(), kTypeName<T>)) return static_cast<T*>(p);
    }
    return nullptr;
}

template <class T>
T& Container::Resolve() {
    if (T* p = TryResolve<T>()) return *p;
    Missing(kTypeName<T>);
}

template <class T>
bool Container::HasBinding() const {
    const uint32_t id = ContractId<T>();
    for (const Container* c = this; c; c = c->parent_)
        if (id < c->contracts_.size() && !c->contracts_[id].empty()) return true;
    return false;
}

} // namespace engine::di
