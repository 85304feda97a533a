#pragma once
// Listing an enumeration's values. C++ cannot reflect on enumerations, so each
// enumeration that needs listing declares its values once:
//
//   template <> struct Trellan::EnumValues<UpgradeType> {
//       static constexpr UpgradeType values[] = {UpgradeType::None, UpgradeType::Evolve, ...};
//   };
#include <algorithm>
#include <type_traits>
#include <vector>

namespace Trellan {

template <class E>
struct EnumValues; // specialise with `static constexpr E values[]`

class EnumExtensions {
public:
    // All values of E, sorted by value.
    template <class E>
        requires std::is_enum_v<E>
    static std::vector<E> AsList() {
        std::vector<E> list(std::begin(EnumValues<E>::values), std::end(EnumValues<E>::values));
        std::stable_sort(list.begin(), list.end(), [](E a, E b) {
            return static_cast<std::underlying_type_t<E>>(a) < static_cast<std::underlying_type_t<E>>(b);
        });
        return list;
    }
    // All values of the enumeration of enumValue.
    template <class E>
        requires std::is_enum_v<E>
    static std::vector<E> AsList(E) {
        return AsList<E>();
    }
};

} // namespace Trellan
