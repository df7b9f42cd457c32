#pragma once
// Integer arithmetic that stops at the type's limits instead of overflowing: money, the level
// index and the counters of the player record never wrap round.
#include <concepts>
#include <limits>

namespace Vorlek::Core::Utilities {

template <std::signed_integral T>
constexpr T SaturatingAdd(T a, T b) {
    T out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
}

template <std::signed_integral T>
constexpr T SaturatingSub(T a, T b) {
    T out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
}

/// -a, with the lowest value giving the highest.
template <std::signed_integral T>
constexpr T SaturatingNegate(T a) {
    return a == std::numeric_limits<T>::lowest() ? std::numeric_limits<T>::max() : static_cast<T>(-a);
}

}  // namespace Vorlek::Core::Utilities
