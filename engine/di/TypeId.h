#pragma once
// Dense per-type indices and readable type names for the container and the bus.
// Indices come from a counter per family, so each family's tables stay small and
// a lookup is a vector index rather than a hash of a type name.
#include <atomic>
#include <cstdint>
#include <string_view>

namespace engine::di {

template <class Family>
struct TypeIndex {
    static uint32_t Next() {
        static std::atomic<uint32_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed);
    }
    // A function-local static, not a variable template: safe to call from any
    // static initialiser.
    template <class T>
    static uint32_t Of() {
        static const uint32_t id = Next();
        return id;
    }
};

// "Trellan::GameManager" for Trellan::GameManager; the compiler's own spelling.
template <class T>
constexpr std::string_view TypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const std::string_view key = "T = ";
    const auto start = s.find(key);
    if (start == std::string_view::npos) return s;
    s.remove_prefix(start + key.size());
    const auto end = s.find_first_of(";]");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

// The same, computed at compile time.
template <class T>
inline constexpr std::string_view kTypeName = TypeName<T>();

} // namespace engine::di
