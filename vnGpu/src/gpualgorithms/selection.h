#pragma once

// Selects the median of a window, for all lanes at once, without memory that grows with the window.
//
// A window is a callable `window(visit)` that calls `visit(tap, keyOf)` for each of its elements:
// `tap` numbers them from 0, and `keyOf(lane)` is that element's key in the lane's window.

#include <vnGpu/platform/lanes.h>
#include <vnGpu/platform/numeric.h>

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace vn::device {

/// A signed integer that is ordered as the `T` it stands for, with -0 below +0 and NaN on top.
template <class T>
using Key = std::conditional_t<
    sizeof(T) == 1, std::int8_t,
    std::conditional_t<sizeof(T) == 2, std::int16_t,
                       std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>>>;

template <class K>
inline constexpr K lowestKey = std::numeric_limits<K>::min();
template <class K>
inline constexpr K highestKey = std::numeric_limits<K>::max();

/// Turns the bits of a `T` into its key, and back.
template <class T>
VN_DEVICE_FN Key<T> reorder(Key<T> bits) {
    if constexpr (std::is_floating_point_v<T>)
        return bits < 0 ? bits ^ highestKey<Key<T>> : bits;
    else
        return std::is_signed_v<T> ? bits : Key<T>(bits ^ lowestKey<Key<T>>);
}

template <class T>
VN_DEVICE_FN Key<T> toKey(T value) {
    const Key<T> key = reorder<T>(bitCast<Key<T>>(value));
    return value == value ? key : highestKey<Key<T>>;
}

template <class T>
VN_DEVICE_FN T fromKey(Key<T> key) {
    return bitCast<T>(reorder<T>(key));
}

/// The compare-exchange steps of Batcher's odd-even merge sort of `n` values.
template <int n>
struct SortingNetwork {
    constexpr SortingNetwork() {
        for (int run = 1; run < n; run *= 2)
            for (int gap = run; gap > 0; gap /= 2)
                for (int i = 0; i + gap < n; ++i) {
                    const bool sameMerge = i / (2 * run) == (i + gap) / (2 * run);
                    const bool leads = (i / gap % 2 == 0) == (gap == run);
                    if (sameMerge && leads) {
                        low[steps] = i;
                        high[steps++] = i + gap;
                    }
                }
    }

    int steps = 0;
    int low[n * n] = {};
    int high[n * n] = {};
};

template <int n>
inline constexpr SortingNetwork<n> sortingNetwork{};

template <int low, int high, class K>
VN_DEVICE_FN void compareExchange(K* keys) {
    const K a = keys[low];
    const K b = keys[high];
    keys[low] = smaller(a, b);
    keys[high] = larger(a, b);
}

// Unrolled, so that the keys stay in registers and the steps that miss the median are dropped.
template <int n, class K, int... tap, int... step>
VN_DEVICE_FN K medianOfLane(const Lanes<K>* taps, int lane, std::integer_sequence<int, tap...>,
                            std::integer_sequence<int, step...>) {
    K keys[] = {taps[tap][lane]...};
    (compareExchange<sortingNetwork<n>.low[step], sortingNetwork<n>.high[step]>(keys), ...);
    return keys[n / 2];
}

/// Returns the median of a small window of `n` elements, by sorting it.
template <class K, int n, class Window>
VN_DEVICE_FN Lanes<K> medianBySorting(Window window) {
    Lanes<K> taps[n];
    window([&](int tap, auto keyOf) {
        forEachLane([&](int lane) { taps[tap][lane] = keyOf(lane); });
    });
    Lanes<K> median;
    forEachLane([&](int lane) {
        median[lane] = medianOfLane<n>(taps, lane, std::make_integer_sequence<int, n>{},
                                       std::make_integer_sequence<int, sortingNetwork<n>.steps>{});
    });
    return median;
}

/// Returns the median of a window of any number `n` of elements that a `Count` can hold. It is the
/// largest key with at most `n / 2` elements below it, and is found bit by bit from the top.
template <class K, class Count, class Window>
VN_DEVICE_FN Lanes<K> medianByCounting(int n, Window window) {
    Lanes<K> median;
    forEachLane([&](int lane) { median[lane] = lowestKey<K>; });
    for (auto bit = std::make_unsigned_t<K>(lowestKey<K>); bit != 0; bit >>= 1) {
        Lanes<K> trial;
        forEachLane([&](int lane) { trial[lane] = K(median[lane] ^ bit); });
        Lanes<Count> below{};
        window([&](int, auto keyOf) {
            forEachLane([&](int lane) { below[lane] += keyOf(lane) < trial[lane]; });
        });
        forEachLane([&](int lane) {
            median[lane] = below[lane] <= Count(n / 2) ? trial[lane] : median[lane];
        });
    }
    return median;
}

} // namespace vn::device
