#include "testing.h"

#include <vnGpu/gpualgorithms.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace vn {
namespace {

struct Shape {
    int rows, cols, size;
    int slices = 1;

    int count() const { return rows * cols * slices; }
};

std::ostream& operator<<(std::ostream& stream, const Shape& s) {
    return stream << s.rows << " x " << s.cols << " x " << s.slices << ", size " << s.size;
}

template <class E>
std::vector<E> naiveConvolve(const std::vector<E>& in, Shape s, const std::vector<float>& weights) {
    std::vector<E> out;
    for (int row = 0; row < s.rows; ++row)
        for (int col = 0; col < s.cols; ++col) {
            float sum = 0;
            for (int tap = 0; tap < s.size * s.size; ++tap) {
                const int y = std::clamp(row + tap / s.size - s.size / 2, 0, s.rows - 1);
                const int x = std::clamp(col + tap % s.size - s.size / 2, 0, s.cols - 1);
                sum = std::fma(static_cast<float>(in[y * s.cols + x]), weights[tap], sum);
            }
            if constexpr (std::is_floating_point_v<E>)
                out.push_back(sum);
            else
                out.push_back(
                    E(std::is_signed_v<E> ? truncatedToInt(sum) : truncatedInto(sum, 0, UINT_MAX)));
        }
    return out;
}

template <class E>
std::vector<E> naiveMedian2D(const std::vector<E>& in, Shape s) {
    const bool ordered = std::none_of(in.begin(), in.end(), [](double value) {
        return std::isnan(value) || (value == 0 && std::signbit(value));
    });
    std::vector<E> out;
    std::vector<E> window;
    for (int row = 0; row < s.rows; ++row)
        for (int col = 0; col < s.cols; ++col) {
            window.clear();
            for (int y = row - s.size / 2; y <= row + s.size / 2; ++y)
                for (int x = col - s.size / 2; x <= col + s.size / 2; ++x)
                    window.push_back(
                        y >= 0 && y < s.rows && x >= 0 && x < s.cols ? in[y * s.cols + x] : 0);
            const auto centre = window.begin() + window.size() / 2;
            if (ordered) {
                std::nth_element(window.begin(), centre, window.end());
            } else { // the exchange sort that fixes where NaN and the two zeros end up
                for (E *i = &window[0], *end = i + window.size(); i <= &*centre; ++i)
                    for (E* k = i + 1; k < end; ++k)
                        if (*i > *k)
                            std::swap(*i, *k);
            }
            out.push_back(*centre);
        }
    return out;
}

template <class E>
std::vector<E> naiveMedian3D(const std::vector<E>& in, Shape s) {
    const auto below = [](E a, E b) {
        if (isNaN(a) || isNaN(b))
            return !isNaN(a);
        return a == b ? std::signbit(double(a)) && !std::signbit(double(b)) : a < b;
    };
    std::vector<E> out;
    std::vector<E> window(s.size * s.size * s.size);
    for (int i = 0; i < s.count(); ++i) {
        for (int tap = 0; tap < int(window.size()); ++tap) {
            const auto near = [&](int position, int offset, int extent) {
                return std::clamp(position % extent + offset % s.size - s.size / 2, 0, extent - 1);
            };
            window[tap] = in[(near(i / s.cols / s.rows, tap / s.size / s.size, s.slices) * s.rows +
                              near(i / s.cols, tap / s.size, s.rows)) *
                                 s.cols +
                             near(i, tap, s.cols)];
        }
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end(), below);
        out.push_back(window[window.size() / 2]);
    }
    return out;
}

/// Runs `operation(input, output)` into another array and then in place, and expects the same.
template <class E, class Operation>
std::vector<E> resultOf(const std::vector<E>& data, Operation operation) {
    std::vector<E> input = data;
    std::vector<E> output(data.size(), 77);
    operation(input.data(), output.data());
    EXPECT_TRUE(sameBits(input, data));
    operation(input.data(), input.data());
    EXPECT_TRUE(sameBits(input, output));
    return output;
}

template <class T>
Elements<T> convolved(const Elements<T>& data, Shape s, const std::vector<float>& weights) {
    return resultOf(data, [&](auto* in, auto* out) {
        GpuAlgorithms<T>::convolve2D(in, out, s.rows, s.cols, weights.data(), s.size);
    });
}

template <class T>
Elements<T> median2D(const Elements<T>& data, Shape s) {
    return resultOf(data, [&](auto* in, auto* out) {
        GpuAlgorithms<T>::medianFilter2D(in, out, s.rows, s.cols, s.size);
    });
}

template <class T>
Elements<T> median3D(const Elements<T>& data, Shape s) {
    return resultOf(data, [&](auto* in, auto* out) {
        GpuAlgorithms<T>::medianFilter3D(in, out, s.rows, s.cols, s.slices, s.size);
    });
}

template <class T>
Elements<T> multiplied(const Elements<T>& data, T scalar, T limit) {
    return resultOf(data, [&](auto* in, auto* out) {
        GpuAlgorithms<T>::multiplyScalarAndClamp(in, out, int(data.size()), scalar, limit);
    });
}

template <class T>
struct Algorithms : DeviceTest {};
TYPED_TEST_SUITE(Algorithms, GpuTypes, );

// Shapes straddle the blocks of a GPU (8, 16, 32) and of the host (32 lanes times those).

TYPED_TEST(Algorithms, ConvolveAsTheReference) {
    for (const Shape s : {Shape{1, 1, 1},
                          {1, 1, 5},
                          {2, 3, 9},
                          {31, 33, 3},
                          {32, 32, 5},
                          {33, 31, 7},
                          {65, 1, 3},
                          {1, 97, 71},
                          {3, 1023, 3},
                          {34, 1057, 5}}) {
        auto weights = randomElements<float>(s.size * s.size, 2);
        for (float& weight : weights)
            weight /= 700;
        weights[0] = -1.25f; // so that they are no average
        for (const auto& data :
             {randomElements<TypeParam>(s.count()), mixedElements<TypeParam>(s.count())})
            EXPECT_TRUE(
                sameBits(convolved<TypeParam>(data, s, weights), naiveConvolve(data, s, weights)))
                << s;
    }
}

TYPED_TEST(Algorithms, TakeMedians2DAsTheReference) {
    for (const Shape s : {Shape{1, 1, 1},
                          {3, 35, 1},
                          {1, 1, 3},
                          {2, 3, 7},
                          {15, 17, 3},
                          {16, 16, 5},
                          {17, 33, 5},
                          {33, 15, 7},
                          {18, 513, 3},
                          {3, 545, 5},
                          {6, 515, 7},
                          {20, 35, 15}})
        for (const auto& data :
             {randomElements<TypeParam>(s.count()), mixedElements<TypeParam>(s.count())})
            EXPECT_TRUE(sameBits(median2D<TypeParam>(data, s), naiveMedian2D(data, s))) << s;

    // Positive, and over half a window in size, or every median would be the 0 outside.
    const Shape largest = sizeof(Element<TypeParam>) == 8 ? Shape{47, 49, 63} : Shape{57, 59, 79};
    for (const Shape s : {Shape{26, 27, 25}, largest}) {
        auto data = randomElements<TypeParam>(s.count());
        for (auto& value : data)
            value = value > 0 ? value : 1;
        EXPECT_TRUE(sameBits(median2D<TypeParam>(data, s), naiveMedian2D(data, s))) << s;
    }
}

TYPED_TEST(Algorithms, TakeMedians3DAsTheReference) {
    for (const Shape s : {Shape{1, 1, 3, 1},
                          {3, 4, 1, 2},
                          {5, 20, 3, 3},
                          {9, 7, 3, 8},
                          {8, 9, 5, 9},
                          {2, 3, 7, 2},
                          {3, 257, 3, 2},
                          {2, 70, 5, 3}})
        for (const auto& data : {randomElements<TypeParam>(s.count()),
                                 drawFrom(hostileElements<TypeParam>(), s.count())})
            EXPECT_TRUE(sameBits(median3D<TypeParam>(data, s), naiveMedian3D(data, s))) << s;
}

TYPED_TEST(Algorithms, FindTheExtremes) {
    for (const int n : {1, 2, 7, 100003}) {
        const auto data = randomElements<TypeParam>(n);
        TypeParam min{}, max{};
        GpuAlgorithms<TypeParam>::minMax(data.data(), n, &min, &max);
        EXPECT_EQ(min, *std::min_element(data.begin(), data.end()));
        EXPECT_EQ(max, *std::max_element(data.begin(), data.end()));
    }
}

TYPED_TEST(Algorithms, MultiplyAsTheReference) {
    using E = Element<TypeParam>;
    const auto check = [](const Elements<TypeParam>& data, E scalar, E limit) {
        Elements<TypeParam> expected;
        for (const E value : data) {
            const long long product = std::clamp<long long>(
                truncatedToInt(value) * truncatedToInt(scalar), INT_MIN, INT_MAX);
            expected.push_back(product > truncatedToInt(limit) ? limit : static_cast<E>(product));
        }
        EXPECT_TRUE(sameBits(multiplied<TypeParam>(data, scalar, limit), expected))
            << +scalar << " " << +limit;
    };
    check(mixedElements<TypeParam>(300007), 3, 100); // more elements than threads
    for (const E scalar : hostileElements<TypeParam>())
        for (const E limit : hostileElements<TypeParam>())
            check(hostileElements<TypeParam>(), scalar, limit);
}

using Filters = DeviceTest;

TEST_F(Filters, GiveHandComputedValues) {
    using testing::ElementsAre;
    using Byte = unsigned char;
    // Unflipped, with the edges repeated.
    EXPECT_THAT(convolved<int>({1, 2, 3, 4, 5, 6}, {2, 3, 3}, {1, 0, 0, 0, 0, 0, 0, 0, 0}),
                ElementsAre(1, 1, 2, 1, 1, 2));
    EXPECT_THAT(convolved<Byte>({200}, {1, 1, 1}, {2}), ElementsAre(144));
    EXPECT_THAT(convolved<Byte>({200}, {1, 1, 1}, {-1}), ElementsAre(0));
    EXPECT_THAT(convolved<char>({-3, -100}, {1, 2, 1}, {1.295f}), ElementsAre(-3, 127));
    EXPECT_THAT(convolved<double>({0.1}, {1, 1, 1}, {1}), ElementsAre(0.10000000149011612));
    // Rounding the product first would give 0.
    EXPECT_THAT(convolved<float>({4097}, {1, 1, 3}, {-4097, 4097, 0, 0, 0, 0, 0, 0, 0}),
                ElementsAre(1));

    EXPECT_THAT(median2D<Byte>(Elements<Byte>(9, 100), {3, 3, 3}),
                ElementsAre(0, 100, 0, 100, 100, 100, 0, 100, 0));
    EXPECT_THAT(median3D<short>({7, -9, 8}, {1, 1, 3, 3}), ElementsAre(7, 7, 8));

    EXPECT_THAT(multiplied<char>({60, 49, -100, -50}, 2, 100), ElementsAre(100, 98, 56, -100));
    EXPECT_THAT(multiplied<int>({65536, 2, -65536}, 65536, 1000000),
                ElementsAre(1000000, 131072, INT_MIN));
    EXPECT_THAT(multiplied<float>({2, 1.9f, 0.7f, -3.5f}, 1, 1.5f), ElementsAre(1.5f, 1, 0, -3));
}

TEST_F(Filters, SaturateOnlyAnAverage) {
    using testing::ElementsAre;
    using Word = unsigned short;
    // These add up to 1.005, less than the allowance for the rounding of so many floats.
    const Shape s{1, 1, 255};
    std::vector<float> weights(255 * 255, 1.005f / (255 * 255));
    EXPECT_THAT(convolved<unsigned char>({255}, s, weights), ElementsAre(255));
    EXPECT_THAT(convolved<Word>({65535}, s, weights), ElementsAre(65535));
    EXPECT_THAT(convolved<short>({32767}, s, weights), ElementsAre(32767));
    EXPECT_THAT(convolved<short>({-32768}, s, weights), ElementsAre(-32768));
    EXPECT_THAT(convolved<int>({65535}, s, weights), ElementsAre(testing::Gt(65535)));

    weights[0] = -1e-9f;
    EXPECT_THAT(convolved<Word>({65535}, s, weights), ElementsAre(testing::Lt(1000)));
    EXPECT_THAT(convolved<Word>({65535}, {1, 1, 1}, {1.0001f}), ElementsAre(5));
}

TEST_F(Filters, Median2DPlacesNaNAndBothZerosAsAnExchangeSort) {
    const auto data =
        drawFrom<float>({-2, -1, -0.0f, -0.0f, 0, 0, 1, 2, notANumber, -notANumber}, 40 * 50);
    for (const int size : {1, 3, 5, 7})
        EXPECT_TRUE(
            sameBits(median2D<float>(data, {40, 50, size}), naiveMedian2D(data, {40, 50, size})));
}

TEST_F(Filters, MediansOfOneKeepTheBitsOfNaN) {
    const Elements<float> data{std::nanf("7"), -std::nanf("291")};
    for (const Elements<float>& result :
         {median2D<float>(data, {1, 2, 1}), median3D<float>(data, {1, 2, 1})})
        EXPECT_EQ(std::memcmp(result.data(), data.data(), 2 * sizeof(float)), 0);
}

TEST_F(Filters, Median3DCountsBeyond16Bits) {
    const Shape s{1, 3, 41, 1};
    EXPECT_TRUE(sameBits(median3D<char>({5, 9, 7}, s), naiveMedian3D<char>({5, 9, 7}, s)));
}

TEST_F(Filters, CoverMoreRowsAndSlicesThanAGridHolds) {
    const Shape tall{65535 * 32 + 40, 1, 3};
    const auto data = randomElements<char>(tall.count());
    const std::vector<float> weights{0, 0.5f, 0, 0, 0.25f, 0, 0, 0.125f, 0};
    EXPECT_TRUE(sameBits(convolved<char>(data, tall, weights), naiveConvolve(data, tall, weights)));

    const Shape narrow{65535 * 16 + 20, 2, 3};
    EXPECT_TRUE(sameBits(median2D<char>(data, narrow), naiveMedian2D(data, narrow)));

    const Shape deep{1, 1, 3, 65535 * 8 + 10};
    const Elements<char> column(data.begin(), data.begin() + deep.count());
    EXPECT_TRUE(sameBits(median3D<char>(column, deep), naiveMedian3D(column, deep)));
}

TEST_F(Filters, EndTheProcessIfTheMedianTileDoesNotFit) {
    const auto refused = testing::StartsWith("CUDA error at: vnGpu/src/gpualgorithms:167\n");
    EXPECT_REPORT(median2D<char>({1}, {1, 1, 81}), refused);
    EXPECT_REPORT(median2D<double>({1}, {1, 1, 65}), refused);
    EXPECT_REPORT(median2D<char>({1}, {1, 1, 32737}), refused); // a request of exactly 2^32 bytes
}

// These need no device, so without one they also show that none is touched.

TEST(Arguments, AreRefusedByName) {
    using A = GpuAlgorithms<int>;
    const float weight = 1;
    int in = 1;
    int out = 7;
    const auto refuses = [&](auto call, const char* text) {
        EXPECT_THROW_TEXT(call(), std::invalid_argument, testing::HasSubstr(text));
        EXPECT_EQ(out, 7);
    };
    const std::pair<Shape, const char*> cases[] = {
        {{1, 1, 2}, "Size = 2"},
        {{0, 0, 0}, "Size = 0"},
        {{1, 1, -3}, "Size = -3"},
        {{1, 1, 46341}, "Size = 46341"},
        {{-1, 0, 1}, "rows = -1"},
        {{1, -2, 1}, "cols = -2"},
        {{65536, 65536, 1}, "rows = 65536, cols = 65536"}};
    for (const auto& test : cases) {
        const Shape s = test.first;
        refuses([&] { A::convolve2D(&in, &out, s.rows, s.cols, &weight, s.size); }, test.second);
        refuses([&] { A::medianFilter2D(&in, &out, s.rows, s.cols, s.size); }, test.second);
        refuses([&] { A::medianFilter3D(&in, &out, s.rows, s.cols, 1, s.size); }, test.second);
    }
    refuses([&] { A::medianFilter3D(&in, &out, 1, 1, -1, 1); }, "slices = -1");
    refuses([&] { A::medianFilter3D(&in, &out, 1 << 22, 1 << 22, 1 << 20, 1); },
            "slices = 1048576");
    refuses([&] { A::minMax(&in, 0, &out, &out); }, "n = 0");
    refuses([&] { A::minMax(&in, -1, &out, &out); }, "n = -1");
}

TEST(Arguments, OfNoElementsDoNothing) {
    using A = GpuAlgorithms<int>;
    A::convolve2D(nullptr, nullptr, 0, 5, nullptr, 3);
    A::medianFilter2D(nullptr, nullptr, 5, 0, 3);
    A::medianFilter3D(nullptr, nullptr, INT_MAX, INT_MAX, 0, 3);
    A::multiplyScalarAndClamp(nullptr, nullptr, 0, 1, 1);
}

} // namespace
} // namespace vn
