#pragma once

// What the tests of both libraries share.

#include <vnGpu/element.h>
#include <vnGpu/platform/runtime.h>

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace vn {

inline bool hasDevice() {
    int count = 0;
    const bool found = cudaGetDeviceCount(&count) == cudaSuccess && count > 0;
    cudaGetLastError();
    return found;
}

/// A test that is skipped where there is no device.
struct DeviceTest : testing::Test {
    void SetUp() override {
        if (!hasDevice())
            GTEST_SKIP() << "needs a GPU";
    }
};

/// Expects `statement` to end the process with status 1 and a message that `matcher` accepts. The
/// process is a new one, as neither OpenMP nor CUDA survives a fork.
#define EXPECT_REPORT(statement, matcher)                                                          \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
    EXPECT_EXIT(statement, testing::ExitedWithCode(1), matcher)

/// Expects `statement` to throw a `Type` whose text `matcher` accepts.
#define EXPECT_THROW_TEXT(statement, Type, matcher)                                                \
    EXPECT_THAT([&] { statement; }, testing::ThrowsMessage<Type>(matcher))

/// An explicit instantiation may name a private `function`; this stores it in `*target`.
template <auto function, auto* target>
struct Expose {
    static inline const auto done = *target = function;
};

template <class T>
using Elements = std::vector<Element<T>>;

template <class T>
using Limits = std::numeric_limits<Element<T>>;

using GpuTypes =
    testing::Types<char, unsigned char, short, unsigned short, int, long, float, double>;

inline constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();

/// Takes integers too.
inline bool isNaN(double value) {
    return std::isnan(value);
}

/// Returns values from the whole range of an integer type, or fractions within +-1000.
template <class T>
Elements<T> randomElements(int count, unsigned seed = 1) {
    std::mt19937 random(seed);
    Elements<T> values(count);
    for (auto& value : values)
        if constexpr (std::is_integral_v<T>)
            value = static_cast<Element<T>>(random());
        else
            value = static_cast<T>(static_cast<double>(random()) / 0x1p32 * 2000 - 1000);
    return values;
}

/// Returns `count` values drawn from `choices`.
template <class E>
std::vector<E> drawFrom(const std::vector<E>& choices, int count, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::vector<E> values(count);
    for (E& value : values)
        value = choices[random() % choices.size()];
    return values;
}

/// Returns the values at which arithmetic and conversions tend to break.
template <class T>
Elements<T> hostileElements() {
    using E = Element<T>;
    Elements<T> values{0, 1, 2, E(-1), E(-3), Limits<T>::lowest(), Limits<T>::max()};
    if constexpr (sizeof(E) >= 4)
        values.insert(values.end(), {65535, 65536, 65792, -257});
    if constexpr (std::is_floating_point_v<T>)
        values.insert(values.end(), {notANumber, -notANumber, infinity, -infinity, -0.0f, 0.5f,
                                     -0.5f, 1.5f, 0x1p31f, -0x1p31f, 0x1p32f, 0x1p64f});
    return values;
}

/// Returns random values with hostile ones strewn in.
template <class T>
Elements<T> mixedElements(int count, unsigned seed = 1) {
    Elements<T> values = randomElements<T>(count, seed);
    const Elements<T> hostile = drawFrom(hostileElements<T>(), count, seed);
    for (int i = 0; i < count; i += 11)
        values[i] = hostile[i];
    return values;
}

/// Compares bit for bit, except that all NaNs are alike: devices differ in those they compute.
template <class E>
testing::AssertionResult sameBits(const std::vector<E>& actual, const std::vector<E>& expected) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " elements, not " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::memcmp(&actual[i], &expected[i], sizeof(E)) != 0 &&
            !(isNaN(actual[i]) && isNaN(expected[i])))
            return testing::AssertionFailure()
                   << "element " << i << " is " << +actual[i] << ", not " << +expected[i];
    return testing::AssertionSuccess();
}

/// Truncates into a range, with 0 for NaN.
inline long long truncatedInto(double value, double low, double high) {
    return isNaN(value) ? 0 : static_cast<long long>(std::fmin(std::fmax(value, low), high));
}

inline long long truncatedToInt(double value) {
    return truncatedInto(value, -0x1p31, 0x1p31 - 1);
}

} // namespace vn
