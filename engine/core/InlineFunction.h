/*
 * Stores a callable in a fixed buffer and works on it through a table of function pointers made
 * for its type. The buffer holds either the target or a pointer to its heap copy, and the table's
 * functions settle which at compile time. ops_ is the only record of the state: null means empty,
 * and buf_ must not be read then. Construction, copy, move and Reset have to keep the buffer and
 * the table pointer in step.
 */
#pragma once
// A copyable callable like std::function that keeps its target inside itself up to
// Bytes (48: a handle, a pointer and a few values), so the callbacks the frame makes
// and drops (tween completions, async steps) cost no heap block. std::function keeps
// only 16 bytes inline. A larger or over-aligned target still works, on the heap.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig, std::size_t Bytes = 48>
class InlineFunction;

namespace inline_function_detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
} // namespace inline_function_detail

template <class R, class... A, std::size_t Bytes>
class InlineFunction<R(A...), Bytes> {
    struct Ops {
        // Arguments pass by reference here, since operator() has already taken them in their
        // declared form.
        R (*call)(void*, A&&...);
        void (*move)(void* from, void* to) noexcept; // leaves `from` destroyed
        void (*copy)(const void* from, void* to);
        void (*destroy)(void*) noexcept;
    };

    // The move must not throw because Ops::move is noexcept. With the default Bytes, a 56-byte
    // lambda exceeds 48, so only a pointer to it sits in the buffer.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Bytes && alignof(D) <= alignof(std::max_align_t) &&
                                    std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D& Target(void* p) {
        // launder is used as the object was created by placement new in raw bytes.
        if constexpr (kInline<D>) return *std::launder(static_cast<D*>(p));
        else return **static_cast<D**>(p);
    }

    template <class D>
    static const Ops* OpsFor() {
        static constexpr Ops ops{
            [](void* p, A&&... a) -> R { return std::invoke(Target<D>(p), std::forward<A>(a)...); },
            [](void* from, void* to) noexcept {
                if constexpr (kInline<D>) {
                    D& d = Target<D>(from);
                    ::new (to) D(std::move(d));
                    // The source ends here, so callers only null its ops_; a Reset on it would
                    // destroy it twice.
                    d.~D();
                } else {
                    *static_cast<D**>(to) = *static_cast<D**>(from);
                }
            },
            [](const void* from, void* to) {
                // Copies share no storage: a heap target gets a block of its own.
                D& d = Target<D>(const_cast<void*>(from));
                if constexpr (kInline<D>) ::new (to) D(d);
                else *static_cast<D**>(to) = new D(d);
            },
            [](void* p) noexcept {
                if constexpr (kInline<D>) Target<D>(p).~D();
                else delete *static_cast<D**>(p);
            },
        };
        return &ops;
    }

public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // Excluding InlineFunction itself leaves copies and moves to their own constructors. The copy
    // entry is built for every target type, so a lambda holding a unique_ptr is refused at compile
    // time.
    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, InlineFunction> && std::is_copy_constructible_v<D> &&
                 std::is_invocable_r_v<R, D&, A...>)
    InlineFunction(F&& f) { // NOLINT: converts like std::function
        // Without this a wrapped null would test as non-empty and pass the check in operator().
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      inline_function_detail::IsStdFunction<D>::value) {
            if (!static_cast<bool>(f)) return; // an empty std::function or null pointer
        }
        if constexpr (kInline<D>) ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
        else *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
        ops_ = OpsFor<D>();
    }

    InlineFunction(const InlineFunction& o) : ops_(nullptr) {
        if (o.ops_) o.ops_->copy(o.buf_, buf_);
        ops_ = o.ops_;
    }
    InlineFunction(InlineFunction&& o) noexcept : ops_(o.ops_) {
        if (ops_) ops_->move(o.buf_, buf_);
        o.ops_ = nullptr;
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            // If copying throws, the old target is still intact, as the move that follows can't
            // throw.
            InlineFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            if (o.ops_) o.ops_->move(o.buf_, buf_);
            ops_ = o.ops_;
            o.ops_ = nullptr;
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    friend bool operator==(const InlineFunction& f, std::nullptr_t) noexcept { return !f.ops_; }

    // Like std::function: calling an empty one throws.
    R operator()(A... a) const {
        if (!ops_) throw std::bad_function_call();
        // The const_cast lets a mutable lambda change its own state through a const wrapper.
        return ops_->call(const_cast<unsigned char*>(buf_), std::forward<A>(a)...);
    }

private:
    void Reset() noexcept {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }

    // Left uninitialised until a target is built in it.
    alignas(std::max_align_t) unsigned char buf_[Bytes];
    const Ops* ops_ = nullptr;
};

// The callbacks tweens and async steps keep.
using Callback = InlineFunction<void()>;

} // namespace engine
