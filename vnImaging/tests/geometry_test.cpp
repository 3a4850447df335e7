#include "images.h"

#include <climits>
#include <new>

namespace vn {
namespace {

float cubic(float p0, float p1, float p2, float p3, float t) {
    const float a = ((1.5f * p1 + (-0.5f * p0)) - 1.5f * p2) + 0.5f * p3;
    const float b = ((p0 - 2.5f * p1) + 2.0f * p2) - 0.5f * p3;
    const float c = 0.5f * p2 + (-0.5f * p0);
    return ((((a * t) * t) * t + (b * t) * t) + c * t) + p1;
}

/// Samples a one-channel image with nothing computed ahead or shared between pixels.
template <class T>
T naiveSample(const Image<T>& plane, float fx, float fy, ResizeMethod method) {
    if (method == ResizeMethod::Nearest)
        return plane.at(int(fx), int(fy), 0);
    float value = 0;
    if (method == ResizeMethod::Bilinear) {
        const int x = int(fx), y = int(fy);
        const auto row = [&](int r) {
            return float((fx - float(x)) * plane.atClamped(r, x + 1, 0) +
                         (float(x + 1) - fx) * plane.atClamped(r, x, 0));
        };
        value = row(y + 1) * (fy - float(y)) + row(y) * (float(y + 1) - fy);
    } else {
        const int x = int(std::floor(fx)), y = int(std::floor(fy));
        const auto row = [&](int r) {
            const auto p = [&](int col) { return float(plane.atClamped(r, col, 0)); };
            return cubic(p(x - 1), p(x), p(x + 1), p(x + 2), fx - std::floor(fx));
        };
        value = cubic(row(y - 1), row(y), row(y + 1), row(y + 2), fy - std::floor(fy));
    }
    return value >= 0x1p31f ? 0 : T(truncatedInto(value, 0, clampLimit<T>));
}

template <class T>
Image<T> naiveResize(const Image<T>& image, ImageSize size, ResizeMethod method) {
    const std::vector<Image<T>> planes = Ops<T>::split(image);
    const float sx = float(image.width) / float(size.width);
    const float sy = float(image.height) / float(size.height);
    return drawn<T>(
        {size.width, size.height, image.channels, image.order}, [&](int x, int y, int c) {
            return naiveSample(planes[c], float(x) * sx - 0.5f, float(y) * sy - 0.5f, method);
        });
}

constexpr ResizeMethod samplers[] = {ResizeMethod::Nearest, ResizeMethod::Bilinear,
                                     ResizeMethod::Bicubic};

template <class T>
struct Geometry : testing::Test {};
TYPED_TEST_SUITE(Geometry, ImageTypes, );

TYPED_TEST(Geometry, ResizesAsTheReference) {
    using T = TypeParam;
    for (const Shape s : inEveryOrder({{1, 1}, {13, 7, 3}, {1, 9, 2}, {70, 3}, {0, 5}, {0, 0, 2}}))
        for (const Image<T>& image : {mixedImage<T>(s), tameImage<T>(s)})
            for (const ImageSize size :
                 {ImageSize{1, 1}, {13, 7}, {5, 3}, {67, 23}, {1, 30}, {4, 0}})
                for (const ResizeMethod method : samplers)
                    EXPECT_IMAGE(Ops<T>::resize(image, size, method, false),
                                 naiveResize(image, size, method))
                        << "from " << s << " by " << int(method);
}

TEST(Resize, HasKnownValues) {
    const auto resized = [](const Elements<Byte>& row, int width, ResizeMethod method) {
        return Ops<Byte>::resize(rowOf<Byte>(row), {width, 1}, method, false);
    };
    EXPECT_ELEMENTS(resized({0, 1, 2, 3}, 8, ResizeMethod::Nearest), 0, 0, 0, 1, 1, 2, 2, 3);
    EXPECT_ELEMENTS(resized({100, 0}, 4, ResizeMethod::Bilinear), 150, 100, 50, 0);
    EXPECT_ELEMENTS(resized({1}, 5, ResizeMethod::Bilinear), 1, 0, 1, 1, 1);
    EXPECT_ELEMENTS(resized({0, 100, 200}, 3, ResizeMethod::Bicubic), 0, 43, 156);
    EXPECT_ELEMENTS(resized({0, 255, 255, 0}, 8, ResizeMethod::Bicubic), 0, 0, 127, 255, 255, 255,
                    127, 0);
}

TEST(Resize, StaysInBoundsWherePositionsRoundPastTheEnd) {
    const Image<Byte> image =
        tameImage<Byte>({(1 << 24) + 3, 1}); // as a float, its width is one more
    const ImageSize size{image.width + 1, 1};
    EXPECT_EQ(Ops<Byte>::resize(image, size, ResizeMethod::Nearest, false).data[image.width], 255);
    EXPECT_EQ(Ops<Byte>::resize(image, size, ResizeMethod::Bicubic, false).data[image.width],
              image.data[image.width - 1]);
}

TEST(Resize, ChoosesItsMethodByElementCount) {
    const Image<Byte> image = tameImage<Byte>({4, 4, 3});
    EXPECT_IMAGE(Ops<Byte>::resize(image, {47, 1}, ResizeMethod::Auto, false),
                 naiveResize(image, {47, 1}, ResizeMethod::Nearest));
    EXPECT_IMAGE(Ops<Byte>::resize(image, {48, 1}, ResizeMethod::Auto, false),
                 naiveResize(image, {48, 1}, ResizeMethod::Bicubic));
    EXPECT_IMAGE(Ops<Byte>::resize(image, {7, -1}, ResizeMethod::Auto, true),
                 naiveResize(image, {7, 7}, ResizeMethod::Bicubic));
    for (const int unknown : {-1, 4})
        EXPECT_IMAGE(Ops<Byte>::resize(image, {-1, 2}, ResizeMethod(unknown), false),
                     Image<Byte>());
    EXPECT_IMAGE(Ops<Byte>::resize(imageOf<Byte>({4, 4, 0}), {2, 2}, ResizeMethod::Auto, false),
                 Image<Byte>());
}

TEST(Resize, KeepsTheAspectRatioInSinglePrecision) {
    const int cases[][4] = {{640, 480, 100, 75}, {10, 3, 7, 3}, {5, 3, 10, 6}, {3, 13, 27, 118}};
    for (const auto& [width, height, newWidth, newHeight] : cases)
        EXPECT_EQ(Ops<Byte>::resize(imageOf<Byte>({width, height}), {newWidth, 1},
                                    ResizeMethod::Nearest, true)
                      .height,
                  newHeight);
}

TEST(Resize, RefusesImpossibleSizes) {
    const auto resize = [](Shape s, ImageSize size, bool keepAspectRatio = false) {
        Ops<Byte>::resize(imageOf<Byte>(s), size, ResizeMethod::Auto, keepAspectRatio);
    };
    EXPECT_REFUSED(resize({2, 2}, {-2, -3}), "size.width = -2");
    EXPECT_REFUSED(resize({2, 2}, {0, -3}), "size.height = -3");
    EXPECT_REFUSED(resize({1, 9}, {INT_MIN, 1}, true), "size.width = ");
    EXPECT_REFUSED(resize({0, 2}, {2, 2}, true), "image.width = 0");
    EXPECT_THROW(resize({2, 2}, {-2, 3}), std::bad_alloc);
    EXPECT_THROW(resize({2, 2}, {65536, 65536}), std::bad_alloc);
    EXPECT_THROW(resize({1, 9}, {INT_MAX, 1}, true), std::bad_alloc);
}

TYPED_TEST(Geometry, CropsWithoutClipping) {
    using T = TypeParam;
    for (const Shape s : inEveryOrder({{7, 5, 2}, {1, 4}, {0, 3}, {3, 3, 0}})) {
        const Image<T> image = mixedImage<T>(s);
        for (const Rect& r : {Rect(1, 2, 4, 3), Rect(5, 3, 6, 9), Rect(-2, -3, 4, 5),
                              Rect(0, 1, 1, 3), Rect(1, 1, 0, 2)})
            EXPECT_IMAGE(Ops<T>::crop(image, r), drawn<T>({r.width, r.height, s.channels, s.order},
                                                          [&](int x, int y, int c) {
                                                              return image.at(r.x + x, r.y + y, c);
                                                          }));
    }
}

TEST(Crop, NeverWraps) {
    const Image<int> image = tameImage<int>({4, 4});
    EXPECT_ELEMENTS(Ops<int>::crop(image, {0, 1 << 30, 2, 1}), -1, -1);
    EXPECT_ELEMENTS(Ops<int>::crop(image, {INT_MAX, INT_MAX, 2, 2}), -1, -1, -1, -1);
    EXPECT_ELEMENTS(Ops<int>::crop(image, {INT_MIN, INT_MIN, 1, 1}), -1);
    EXPECT_REFUSED(Ops<int>::crop(image, {0, 0, -1, -1}), "region.width = -1");
    EXPECT_THROW(Ops<int>::crop(image, {0, 0, 1, -1}), std::bad_alloc);
    EXPECT_THROW(Ops<int>::crop(image, {0, 0, 65536, 65536}), std::bad_alloc);
}

TYPED_TEST(Geometry, PadsAndUnpadsPlane0) {
    using T = TypeParam;
    const DataOrder order = unknownOrder; // is read as rows
    Elements<T> padded{9, 9, 9, 9, 9, 9, 1, 2, 3, 9, 9, 4, 5, 6, 9};
    padded.resize(40, 9);
    const Image<T> image = imageOf<T>({3, 2, 2, order}, {1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7});
    EXPECT_IMAGE(Ops<T>::padImage(image, 1, 9), imageOf<T>({5, 4, 2, order}, padded));
    EXPECT_IMAGE(Ops<T>::removePadding(imageOf<T>({5, 4, 2, order}, padded), 1),
                 imageOf<T>({3, 2, 2, order}, {1, 2, 3, 4, 5, 6}));
    EXPECT_IMAGE(Ops<T>::padImage(imageOf<T>({0, 1}), 1, 9), imageOf<T>({2, 3}, Elements<T>(6, 9)));
    EXPECT_IMAGE(Ops<T>::removePadding(image, 1), imageOf<T>({1, 0, 2, order}));

    for (const DataOrder known : knownOrders) {
        const auto inOrder = [&](int width, int height, const Elements<T>& rows) {
            return drawn<T>({width, height, 1, known},
                            [&](int x, int y, int) { return rows[y * width + x]; });
        };
        const Image<T> bare = inOrder(3, 2, elementsOf(image)), framed = inOrder(5, 4, padded);
        EXPECT_IMAGE(Ops<T>::padImage(bare, 1, 9), framed);
        EXPECT_IMAGE(Ops<T>::removePadding(framed, 1), bare);
    }
}

TEST(Padding, HasLimits) {
    const Image<float> image = imageOf<float>({3, 8});
    EXPECT_EQ(Ops<float>::padImage(image, 1, infinity).data[0], Limits<float>::max());
    EXPECT_TRUE(std::isnan(Ops<float>::padImage(image, 1, notANumber).data[0]));
    EXPECT_REFUSED(Ops<float>::padImage(image, -1, 0), "pad = -1");
    EXPECT_REFUSED(Ops<float>::removePadding(image, -1), "pad = -1");
    EXPECT_REFUSED(Ops<float>::removePadding(image, 2), "pad = 2");
    EXPECT_REFUSED(Ops<float>::removePadding(imageOf<float>({8, 3}), 2), "pad = 2");
    EXPECT_REFUSED(Ops<float>::removePadding(image, INT_MAX), "pad = 2147483647");
    EXPECT_REFUSED(Ops<float>::padImage({}, 1, 0), "image.channels = 0");
    EXPECT_THROW(Ops<float>::padImage(image, INT_MAX, 0), std::bad_alloc);
}

} // namespace
} // namespace vn
