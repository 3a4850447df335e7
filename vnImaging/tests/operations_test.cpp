// The operations that reach the device, and their host-side relatives in tone.

#include "images.h"

#include <vnGpu/gpualgorithms.h>

#include <climits>
#include <functional>
#include <new>
#include <numeric>
#include <stdexcept>

namespace vn {
namespace {

const Shape shapes[] = {{1, 1},
                        {33, 1},
                        {1, 33},
                        {31, 34, 3, DataOrder::ColumnMajor},
                        {520, 66, 1, DataOrder::RowMajorFlipped}};

/// Returns `value(i)` for the elements of the first `planes` planes, and 0 for the rest.
template <class T, class Value>
Image<T> byIndex(Shape s, int planes, Value value) {
    Image<T> image = imageOf<T>(s);
    for (int i = 0; i < s.width * s.height * planes; ++i)
        image.data[i] = static_cast<Element<T>>(value(i));
    return image;
}

template <class T, class Map>
Image<T> mapped(const Image<T>& image, Map map) {
    return byIndex<T>(shapeOf(image), image.channels, [&](int i) { return map(image.data[i]); });
}

std::vector<int> countsOf(const ImageHistogram& histogram) {
    return {histogram.data(), histogram.data() + histogram.size()};
}

template <class T>
std::vector<int> naiveHistogram(const Image<T>& image) {
    const Elements<T> values = elementsOf(image);
    std::vector<int> counts(int(*std::max_element(values.begin(), values.end()) + 1));
    for (const double value : values)
        if (const double bin = std::max(std::ceil(value), 0.0); bin < double(counts.size()))
            ++counts[int(bin)];
    return counts;
}

template <class T>
std::vector<int> naiveCdf(const Image<T>& image) {
    std::vector<int> cdf = naiveHistogram(image);
    std::exclusive_scan(cdf.begin(), cdf.end(), cdf.begin(), 0);
    return cdf;
}

template <class T>
Image<T> naiveStretch(const Image<T>& image, long long low, long long high, int offset, int cap) {
    Image<T> result = image;
    const float scale = float(whiteValue<T>) / float(high - low);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const T value = image.at(x, y, 0);
            const double difference =
                std::is_integral_v<T> ? double(value) - double(low) : std::trunc(value - T(low));
            const float scaled = float(std::max(difference, 0.0)) * scale + 0.5f;
            const long long r =
                std::min<long long>(truncatedInto(scaled, -1e15, 1e15) + offset, cap);
            const bool defined = !isNaN(value) && low != high;
            result.set(x, y, 0, defined ? T(std::clamp<long long>(r, 0, clampLimit<T>)) : 0);
        }
    return result;
}

template <class T>
struct DeviceOperations : DeviceTest {};
TYPED_TEST_SUITE(DeviceOperations, ImageTypes, );

TYPED_TEST(DeviceOperations, DoArithmeticOnPlane0) {
    using T = TypeParam;
    using Wide = std::conditional_t<std::is_integral_v<T>, long long, T>;
    for (const Shape s : shapes) {
        const Image<T> a = mixedImage<T>(s);
        const Image<T> b = mixedImage<T>({s.height + 1, s.width, s.channels}, 2);
        EXPECT_IMAGE(Ops<T>::sum(a, b),
                     byIndex<T>(s, 1, [&](int i) { return Wide(a.data[i]) + b.data[i]; }));
        EXPECT_IMAGE(Ops<T>::subtract(a, b),
                     byIndex<T>(s, 1, [&](int i) { return Wide(b.data[i]) - a.data[i]; }));
        for (const Element<T> value : hostileElements<T>()) {
            EXPECT_IMAGE(Ops<T>::subtract(a, value),
                         byIndex<T>(s, 1, [&](int i) { return Wide(a.data[i]) - value; }));
            if (std::is_floating_point_v<T> || value != 0) {
                EXPECT_IMAGE(Ops<T>::divide(a, value),
                             byIndex<T>(s, 1, [&](int i) { return Wide(a.data[i]) / value; }));
            }
        }
    }
}

TYPED_TEST(DeviceOperations, Count256Bins) {
    using T = TypeParam;
    for (const Image<T>& image : {mixedImage<T>({520, 66}), mixedImage<T>({1, 1}),
                                  tameImage<T>({1, 700}, int(whiteValue<T>))}) {
        std::vector<int> expected(256);
        for (const auto value : elementsOf(image))
            ++expected[truncatedInto(255.0f / float(whiteValue<T>) * float(value), 0, 255)];
        EXPECT_EQ(countsOf(Ops<T>::hist256(image)), expected);
    }
}

TYPED_TEST(DeviceOperations, SortWithNaNLast) {
    using T = TypeParam;
    for (const Shape s : shapes) {
        Image<T> image = mixedImage<T>(s);
        for (int i = 0; i < image.size; ++i)
            image.data[i] += 0; // turns -0 into 0, as they may come in either order
        Elements<T> expected = elementsOf(image);
        std::sort(expected.begin(), std::partition(expected.begin(), expected.end(),
                                                   [](auto v) { return !isNaN(v); }));
        EXPECT_TRUE(sameBits(elementsOf(Ops<T>::getSortedPixels(image)), expected));
    }
}

TYPED_TEST(DeviceOperations, CountAndEqualiseEveryWholeNumber) {
    using T = TypeParam;
    for (const Shape s : shapes) {
        Image<T> image = tameImage<T>(s, std::min(clampLimit<T>, 3000));
        if (std::is_signed_v<T> && image.size > 1)
            image.data[1] = Limits<T>::lowest();
        EXPECT_EQ(countsOf(Ops<T>::hist(image)), naiveHistogram(image)) << s;

        const std::vector<int> cdf = naiveCdf(image);
        EXPECT_IMAGE(Ops<T>::equalizeHistogram(image), mapped(image, [&](double value) {
                         return double(cdf[truncatedInto(value, 0, double(cdf.size() - 1))]) /
                                image.size * double(whiteValue<T>);
                     }));
    }
}

TYPED_TEST(DeviceOperations, StretchBetweenPercentiles) {
    using T = TypeParam;
    for (const Shape s : shapes)
        for (const int percent : {1, 20, 50, 70, 100}) {
            const Image<T> image = tameImage<T>(s, 200);
            const std::vector<int> cdf = naiveCdf(image);
            const auto limit = [&](int share) {
                return std::lower_bound(cdf.begin(), cdf.end(), s.width * s.height * share / 100) -
                       cdf.begin();
            };
            EXPECT_IMAGE(Ops<T>::imadjust(image, percent, 7, 8, 3, 60000),
                         naiveStretch(image, limit(percent), limit(100 - percent), 3, 60000));
        }
}

TYPED_TEST(DeviceOperations, ApplyWindowAndLevel) {
    using T = TypeParam;
    const long long top = static_cast<long long>(whiteValue<T>);
    const int settings[][2] = {
        {255, 128},  {100, 128}, {0, 100},           {-10, 128},         {30001, 40000},
        {1, 0},      {2, 2},     {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX},
        {INT_MIN, 5}};
    for (const Image<T>& image : {mixedImage<T>({31, 34, 3}), tameImage<T>({70, 90})})
        for (const auto& setting : settings) {
            const long long window = setting[0];
            const long long lower = std::max(1LL, setting[1] - window / 2);
            const long long upper = lower + window > top ? top - 1 : lower + window - 1;
            EXPECT_IMAGE(Ops<T>::windowLevel(image, setting[0], setting[1]),
                         mapped(image,
                                [&](double value) {
                                    const long long i = truncatedToInt(value);
                                    if (i > top || i < lower)
                                        return i > top ? top : 0;
                                    return i > upper ? top
                                                     : static_cast<long long>(
                                                           double(i - lower) *
                                                           (double(top) / double(window)));
                                }))
                << window << " " << setting[1];
        }
}

TYPED_TEST(DeviceOperations, FilterThePlanesTheyPromise) {
    using T = TypeParam;
    using A = GpuAlgorithms<T>;
    for (const Shape s : inEveryOrder({{9, 5}, {4, 7, 2}, {5, 3, 3}, {1, 6, 4}})) {
        const bool byColumns =
            s.order == DataOrder::ColumnMajor || s.order == DataOrder::ColumnMajorFlipped;
        const int rows = byColumns ? s.width : s.height, cols = byColumns ? s.height : s.width;
        const Image<T> image = tameImage<T>(s);
        const GaussianFilter gauss(3, 0.8f);
        Image<T> expected = imageOf<T>(s);
        A::medianFilter2D(&image.data[0], &expected.data[0], rows, cols, 3);
        EXPECT_IMAGE(Ops<T>::medianFilter(image, 3), expected);

        for (int start = 0; start < image.size; start += s.width * s.height) {
            A::convolve2D(&image.data[start], &expected.data[start], rows, cols, gauss.filter(), 3);
            if (start == 0) {
                EXPECT_IMAGE(Ops<T>::applyFilter(image, gauss), expected);
            }
        }
        EXPECT_IMAGE(Ops<T>::gaussianBlur(image, 3, 0.8f), expected);
    }
}

TYPED_TEST(DeviceOperations, CompressToWhite) {
    using T = TypeParam;
    const Image<T> image = mixedImage<T>({31, 34, 3});
    EXPECT_IMAGE(Ops<T>::compressImage(image), mapped(image, [](double value) {
                     const long long white = static_cast<long long>(whiteValue<T>);
                     return std::clamp<long long>(truncatedToInt(value) * white, INT_MIN, white);
                 }));
}

TYPED_TEST(DeviceOperations, GiveStatistics) {
    using T = TypeParam;
    for (const Shape s : shapes) {
        const Image<T> wild = mixedImage<T>(s);
        unsigned long long total = 0;
        for (const auto value : elementsOf(wild))
            if (std::is_integral_v<T>)
                total += static_cast<long long>(value);
            else if (value > 0)
                total +=
                    double(value) >= 0x1p64 ? ULLONG_MAX : static_cast<unsigned long long>(value);
        EXPECT_EQ(Ops<T>::sum(wild), total);

        const Image<T> tame = tameImage<T>(s);
        const Elements<T> all = elementsOf(tame);
        T min{}, max{};
        Ops<T>::minMax(tame, &min, &max);
        EXPECT_EQ(min, *std::min_element(all.begin(), all.end()));
        EXPECT_EQ(max, *std::max_element(all.begin(), all.end()));

        const Elements<T> counted = s.channels == 3 ? elementsOf(Ops<T>::rgbToGrey(tame)) : all;
        const double mean =
            std::accumulate(counted.begin(), counted.end(), 0.0) / double(counted.size());
        EXPECT_NEAR(Ops<T>::mean(tame), mean, 1e-9);
    }
}

using KnownValues = DeviceTest;

TEST_F(KnownValues, OfArithmetic) {
    EXPECT_ELEMENTS(Ops<Byte>::sum(rowOf<Byte>({200}), rowOf<Byte>({100})), 44);
    EXPECT_ELEMENTS(Ops<Byte>::subtract(rowOf<Byte>({5, 3}), rowOf<Byte>({3, 5})), 254, 2);
    EXPECT_ELEMENTS(Ops<long>::divide(rowOf<long>({INT_MIN, 7}), -1), INT_MIN, -7);

    Image<Word> tall = imageOf<Word>({1, 65535 * 32 + 40}); // more rows than a grid holds
    std::iota(&tall.data[0], &tall.data[0] + tall.size, Word{0});
    for (const Word divisor : {Word{7}, Word{257}})
        EXPECT_IMAGE(Ops<Word>::divide(tall, divisor),
                     mapped(tall, [=](int v) { return v / divisor; }));
}

TEST_F(KnownValues, OfAveragesOfWhite) {
    const Image<Word> white = rowOf<Word>({65535});
    EXPECT_IMAGE(Ops<Word>::applyFilter(white, MeanFilter(43)), white);
    EXPECT_IMAGE(Ops<Word>::gaussianBlur(white, 129, 13.5f), white);
}

TEST_F(KnownValues, OfHistograms) {
    using testing::ElementsAre;
    Image<Word> words = imageOf<Word>({256, 256});
    std::iota(&words.data[0], &words.data[0] + words.size, Word{0});
    std::vector<int> bins(256, 257);
    bins.back() = 1;
    EXPECT_EQ(countsOf(Ops<Word>::hist256(words)), bins);

    EXPECT_THAT(countsOf(Ops<int>::hist(rowOf<int>({-5, 0, 2}))), ElementsAre(2, 0, 1));
    EXPECT_THAT(countsOf(Ops<float>::hist(rowOf<float>({0, 0.25f, 1}))), ElementsAre(1, 2));
    EXPECT_THAT(countsOf(Ops<float>::hist(rowOf<float>({1.5f}))), ElementsAre(0, 0));
    EXPECT_EQ(Ops<int>::hist(rowOf<int>({-1})).size(), 0);
    EXPECT_EQ(Ops<double>::hist(rowOf<double>({-1.9})).size(), 0);
    for (const int largest : {-2, INT_MAX})
        EXPECT_THROW(Ops<int>::hist(rowOf<int>({-9, largest})), std::bad_alloc);
    for (const float largest : {-2.0f, 0x1p31f, infinity, notANumber, -notANumber})
        EXPECT_THROW(Ops<float>::hist(rowOf<float>({largest, -9})), std::bad_alloc);
}

TEST_F(KnownValues, OfTone) {
    EXPECT_ELEMENTS(Ops<Byte>::equalizeHistogram(rowOf<Byte>({10, 20, 30, 40})), 0, 63, 127, 191);
    EXPECT_ELEMENTS(Ops<double>::equalizeHistogram(rowOf<double>({2, 2.5, 3})), 0, 0, 1.0 / 3);
    EXPECT_ELEMENTS(Ops<int>::equalizeHistogram(rowOf<int>({-1, -7})), 0, 0);
    EXPECT_ELEMENTS(Ops<float>::equalizeHistogram(rowOf<float>({0, 0x1p24f})), 0,
                    0.5f); // no bin of its own
    EXPECT_ELEMENTS(Ops<Byte>::windowLevel(rowOf<Byte>({78, 79, 98, 177, 178}), 100, 128), 0, 2, 51,
                    252, 255);
    EXPECT_ELEMENTS(Ops<int>::compressImage(rowOf<int>({0, 1, 40000, -1})), 0, 65535, 65535,
                    -65535);

    const Image<Byte> ramp = drawn<Byte>({100, 100}, [](int x, int, int) { return x; });
    EXPECT_IMAGE(Ops<Byte>::imadjust(ramp, 1, 0, 0, 0, 255),
                 Ops<Byte>::imadjust(ramp, 0, 1, 99, 0, 255));
    EXPECT_IMAGE(Ops<Byte>::imadjust(ramp, 300, 0, 0, 0, 255),
                 Ops<Byte>::imadjust(ramp, 0, 44, 56, 0, 255));
    EXPECT_ELEMENTS(Ops<int>::imadjust(rowOf<int>({-1}), 5, 0, 9, 4, 255), 0); // no bins
}

TEST_F(KnownValues, OfStatistics) {
    EXPECT_EQ(Ops<int>::sum(rowOf<int>({-3, 1})), ULLONG_MAX - 1);
    EXPECT_EQ(Ops<float>::sum(rowOf<float>({0.5f, 1.5f, 2.5f, -7.5f})), 3u);
    EXPECT_EQ(Ops<int>::mean(rowOf<int>({-3, 1})), -1);
    EXPECT_EQ(Ops<float>::mean(rowOf<float>({0.5f, 0.5f})), 0.5);
    EXPECT_EQ(Ops<float>::mean(rowOf<float>({1e30f, 3, -1e30f})), 1);
    EXPECT_EQ(Ops<double>::mean(rowOf<double>(Elements<double>(100000, 0.1))), 0.1);
    EXPECT_EQ(Ops<double>::mean(rowOf<double>({0x1p1023, 0x1p1023})), 0x1p1023);
    EXPECT_EQ(Ops<double>::mean(rowOf<double>({1, -infinity})), -infinity);
    EXPECT_EQ(Ops<Byte>::mean(imageOf<Byte>({1, 1, 2}, {0, 255})), 127.5);
}

TEST_F(KnownValues, OfOtsu) {
    const Image<Byte> twoValues = rowOf<Byte>({0, 255, 0, 255});
    EXPECT_EQ(Ops<Byte>::thresholdOtsu(twoValues), 0);
    EXPECT_IMAGE(Ops<Byte>::threshold(twoValues, -1), twoValues);
    EXPECT_EQ(Ops<Byte>::thresholdOtsu(rowOf<Byte>({9, 9})), 0);
    EXPECT_EQ(Ops<Byte>::thresholdOtsu(rowOf<Byte>({0, 2, 3, 5})), 3); // exact means would choose 2
}

using Otsu = DeviceTest;

TEST_F(Otsu, ChoosesTheLevelOfTheReference) {
    for (unsigned seed = 0; seed < 30; ++seed) {
        const Elements<Byte> pixels = drawFrom(randomElements<Byte>(2 + seed, seed), 500, seed);
        std::vector<long long> variances(256);
        for (int level = 0; level < 256; ++level) {
            long long count[2] = {}, total[2] = {};
            for (const Byte pixel : pixels) {
                ++count[pixel > level];
                total[pixel > level] += pixel;
            }
            const long long gap =
                count[0] && count[1] ? total[0] / count[0] - total[1] / count[1] : 0;
            variances[level] = gap * gap * count[0] * count[1];
        }
        EXPECT_EQ(Ops<Byte>::thresholdOtsu(rowOf<Byte>(pixels)),
                  std::max_element(variances.begin(), variances.end()) - variances.begin());
    }
}

TEST_F(KnownValues, OfAnImageTooLargeFor32BitProducts) {
    // The variance passes 2^64 for the right level only, and the pixel count times 99 passes 2^31.
    Image<Byte> image = imageOf<Byte>({6000, 6000});
    std::fill_n(&image.data[0], image.size / 2, 255);
    std::fill_n(&image.data[image.size / 2], image.size / 25, 60);
    EXPECT_EQ(Ops<Byte>::thresholdOtsu(image), 60);
    EXPECT_EQ(Ops<Byte>::sum(image), 255ull * 18000000 + 60ull * 1440000);
    EXPECT_EQ(Ops<Byte>::imadjust(image, 1, 0, 0, 0, 255).data[image.size / 2], 59);
}

// From here on no device is needed, so without one these also show that none is touched.

template <class T>
struct HostOperations : testing::Test {};
TYPED_TEST_SUITE(HostOperations, ImageTypes, );

TYPED_TEST(HostOperations, StretchBetweenLimits) {
    using T = TypeParam;
    const int settings[][4] = {{50, 100, 0, 255},
                               {0, 1, 10, 200},
                               {100, 50, 300, 65535},
                               {7, 7, 9, 255},
                               {0, 2, INT_MIN, INT_MAX},
                               {INT_MIN, INT_MAX, 0, INT_MAX},
                               {INT_MAX, INT_MIN, INT_MAX, 99},
                               {0, 9, 0, -4}};
    for (const Shape s : inEveryOrder({{31, 14, 2}}))
        for (const Image<T>& image : {mixedImage<T>(s), tameImage<T>(s, 200)})
            for (const auto& [low, high, offset, cap] : settings)
                EXPECT_IMAGE(Ops<T>::imadjust(image, 0, low, high, offset, cap),
                             naiveStretch(image, low, high, offset, cap))
                    << low << " " << high;
}

TYPED_TEST(HostOperations, AdjustBrightnessAndContrast) {
    using T = TypeParam;
    const double pivot = std::is_same_v<T, Byte> ? 128 : std::is_integral_v<T> ? 32768 : 1;
    const double settings[][2] = {{1, 0},     {0, 0},     {1.7, -20.3},   {-1, 0.5},
                                  {1e300, 0}, {1, -1e12}, {notANumber, 0}};
    for (const Image<T>& image : {mixedImage<T>({31, 14, 2}), tameImage<T>({31, 14, 2})})
        for (const auto& s : settings)
            EXPECT_IMAGE(Ops<T>::adjustBrightnessContrast(image, s[0], s[1]),
                         mapped(image, [&](double value) {
                             return truncatedInto(((value - pivot) * s[0] + pivot) + s[1], 0,
                                                  clampLimit<T>);
                         }));
}

TYPED_TEST(HostOperations, ThresholdAtAFixedLevel) {
    using T = TypeParam;
    const Image<T> image = imageOf<T>({31, 14, 3}, drawFrom(hostileElements<T>(), 31 * 14 * 3));
    for (const int level : {INT_MIN, -2, 0, 1, 2, 300, INT_MAX})
        EXPECT_IMAGE(Ops<T>::threshold(image, level), mapped(image, [&](double value) {
                         return value >= std::clamp(level, 0, clampLimit<T>) ? whiteValue<T> : 0;
                     }));
}

TEST(Stretch, HasKnownValues) {
    EXPECT_ELEMENTS(Ops<Byte>::imadjust(rowOf<Byte>({10, 50, 75, 100, 200}), 0, 50, 100, 0, 255), 0,
                    0, 128, 255, 255);
    EXPECT_ELEMENTS(Ops<Byte>::imadjust(rowOf<Byte>({50, 75, 100}), 256, 50, 100, 10, 200), 10, 138,
                    200);
    EXPECT_ELEMENTS(Ops<float>::imadjust(rowOf<float>({0.9f, 1, 2.6f}), -5, 0, 1, 0, 65535), 0, 1,
                    2);
}

TYPED_TEST(HostOperations, PassImagesWithoutElementsThrough) {
    using T = TypeParam;
    using P = Ops<T>;
    const std::function<Image<T>(const Image<T>&)> readingPlane0[] = {
        [](const auto& i) { return P::sum(i, i); },
        [](const auto& i) { return P::subtract(i, i); },
        [](const auto& i) { return P::subtract(i, 1); },
        [](const auto& i) { return P::divide(i, 1); },
        [](const auto& i) { return P::imadjust(i, 1, 0, 9, 0, 9); },
        [](const auto& i) { return P::applyFilter(i, MeanFilter(3)); },
        [](const auto& i) { return P::medianFilter(i, 3); }};
    const Image<T> noPlane = imageOf<T>({70000, 70000, 0});

    for (const Image<T>& image :
         {Image<T>(), imageOf<T>({0, 4, 3, DataOrder::ColumnMajor}), imageOf<T>({4, 0}), noPlane}) {
        for (const auto& operation : readingPlane0)
            if (image.width == noPlane.width)
                EXPECT_REFUSED(operation(image), ".channels = 0");
            else
                EXPECT_IMAGE(operation(image), image);
        for (const Image<T>& result :
             {P::equalizeHistogram(image), P::imadjust(image, 0, 0, 9, 0, 9),
              P::windowLevel(image, 9, 9), P::adjustBrightnessContrast(image, 1, 1),
              P::compressImage(image), P::threshold(image, 1), P::gaussianBlur(image, 3, 1)})
            EXPECT_IMAGE(result, image);
        EXPECT_EQ(P::sum(image), 0u);
        EXPECT_TRUE(isNaN(P::mean(image)));
        EXPECT_EQ(P::hist(image).size(), 0);
        EXPECT_EQ(P::getSortedPixels(image).size, 0);
        T extreme{};
        EXPECT_THROW(P::minMax(image, &extreme, &extreme), std::invalid_argument);
    }
    EXPECT_EQ(countsOf(P::hist256(imageOf<T>({4, 0}))), std::vector<int>(256));
    EXPECT_REFUSED(P::rgbToGrey(noPlane), "image.channels = 0");
    EXPECT_REFUSED(P::greyToRGB(noPlane), "image.channels = 0");
}

TEST(Operations, RefuseBadArguments) {
    const Image<int> image = imageOf<int>({2, 2, 2});
    EXPECT_REFUSED(Ops<int>::sum(image, imageOf<int>({7, 1})), "second.size = 7");
    EXPECT_REFUSED(Ops<int>::subtract(image, Image<int>()), "second.size = 0");
    EXPECT_REFUSED(Ops<int>::divide(image, 0), "value = 0");
    EXPECT_REFUSED(Ops<int>::medianFilter(image, 2), "size = 2");
    EXPECT_REFUSED(Ops<int>::gaussianBlur(image, -1, 1), "size = -1");

    const char* notGrey = "Input image must be grayscale for histogram calculation.";
    EXPECT_THROW_TEXT(Ops<int>::hist256(image), Exception, notGrey);
    EXPECT_THROW_TEXT(Ops<Byte>::thresholdOtsu({}), Exception, notGrey);
    EXPECT_THROW_TEXT(Ops<int>::thresholdOtsu(image), Exception,
                      "Input image for thresholding must be grayscale.");
    EXPECT_THROW_TEXT(Ops<Word>::threshold(rowOf<Word>({1}), -1), Exception,
                      "Input image for Otsu threshold must be eight bit.");
}

} // namespace
} // namespace vn
