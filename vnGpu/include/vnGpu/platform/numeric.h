#pragma once

// Arithmetic that gives the same values on a GPU and on the host, and is defined for every input.

#include <vnGpu/platform/compiler.h>

#include <cstring>
#include <type_traits>

namespace vn::device {

/// Refuses what only stands for a number, such as the reference that Thrust may hand a functor on a
/// GPU: it would convert silently, but be taken for an integer.
template <class... T>
using IfArithmetic = std::enable_if_t<std::conjunction_v<std::is_arithmetic<T>...>>;

template <class T, class = IfArithmetic<T>>
VN_HOST_DEVICE_FN T smaller(T a, T b) {
    return b < a ? b : a;
}

template <class T, class = IfArithmetic<T>>
VN_HOST_DEVICE_FN T larger(T a, T b) {
    return a < b ? b : a;
}

template <class T, class = IfArithmetic<T>>
VN_HOST_DEVICE_FN T clampTo(T value, T low, T high) {
    return smaller(larger(value, low), high);
}

/// Truncates into 0 to `top`, with 0 for NaN.
template <class Real, class = IfArithmetic<Real>>
VN_HOST_DEVICE_FN int truncateInto(Real value, Real top) {
    return static_cast<int>(smaller(top, larger(Real(0), value)));
}

template <class To, class From, class = IfArithmetic<To, From>>
VN_HOST_DEVICE_FN To bitCast(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    memcpy(&to, &from, sizeof to);
    return to;
}

/// Truncates toward zero, saturating, with 0 for NaN. An integer `value` is cast.
/// Even on a GPU a cast would not do: from or to 64 bits it turns NaN into the sign bit.
template <class Integer, class T, class = IfArithmetic<Integer, T>>
VN_HOST_DEVICE_FN Integer saturateTo(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        constexpr Integer highest = std::make_unsigned_t<Integer>(-1) >> std::is_signed_v<Integer>;
        constexpr T lowest = std::is_signed_v<Integer> ? T(~highest) : T(0);
        constexpr T beyond = T(highest / 2 + 1) * 2;
        const T bounded = value < beyond ? larger(value, lowest) : T(0);
        return value >= beyond ? highest : static_cast<Integer>(bounded);
    } else {
        return static_cast<Integer>(value);
    }
}

/// Converts as a GPU stores a floating value: integers saturate at 32 bits and keep the low bits.
template <class T, class Real, class = IfArithmetic<T, Real>>
VN_HOST_DEVICE_FN T toElement(Real value) {
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
    else
        return static_cast<T>(
            saturateTo<std::conditional_t<std::is_signed_v<T>, int, unsigned>>(value));
}

} // namespace vn::device
