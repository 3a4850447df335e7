#include "images.h"

#include <vnImaging/conversions.h>

#include <climits>
#include <numeric>

namespace vn {
namespace {

template <class T>
struct Channels : testing::Test {};
TYPED_TEST_SUITE(Channels, ImageTypes, );

TYPED_TEST(Channels, SplitAndMergeAreInverse) {
    using T = TypeParam;
    for (const DataOrder order : knownOrders)
        for (const Shape s : {Shape{5, 3, 3, order}, {1, 4, 1, order}, {0, 4, 2, order}}) {
            const Image<T> image = mixedImage<T>(s);
            const std::vector<Image<T>> planes = Ops<T>::split(image);
            ASSERT_EQ(int(planes.size()), s.channels);
            for (int c = 0; c < s.channels; ++c)
                EXPECT_IMAGE(planes[c], imageOf<T>({s.width, s.height, 1, order},
                                                   elementsOf(image.getChannel(c))));
            EXPECT_IMAGE(Ops<T>::merge(planes), image);
        }
    EXPECT_TRUE(Ops<T>::split(imageOf<T>({2, 2, 0})).empty());
}

TYPED_TEST(Channels, MergeReadsEachImageByItsOwnRule) {
    using T = TypeParam;
    std::vector<Image<T>> images{{}, {}};
    for (const Shape s : inEveryOrder({{2, 2}, {7, 5, 2}, {4, 3}}))
        images.push_back(mixedImage<T>(s));
    for (Shape s : inEveryOrder({{4, 3}})) {
        images[0] = mixedImage<T>(s, 2);
        s.channels = int(images.size());
        EXPECT_IMAGE(Ops<T>::merge(images),
                     drawn<T>(s, [&](int x, int y, int c) { return images[c].at(x, y, 0); }));
    }
}

TYPED_TEST(Channels, GreyAndColourConvertByPosition) {
    using T = TypeParam;
    for (const Shape s : inEveryOrder({{37, 5, 3}, {2, 3, 4}, {0, 3, 3}})) {
        const Image<T> image = mixedImage<T>(s);
        EXPECT_IMAGE(Ops<T>::rgbToGrey(image),
                     drawn<T>({s.width, s.height, 1, s.order}, [&](int x, int y, int) {
                         return (double(image.at(x, y, 0)) * 0.2989 +
                                 double(image.at(x, y, 1)) * 0.587) +
                                double(image.at(x, y, 2)) * 0.114;
                     }));
        EXPECT_IMAGE(
            Ops<T>::greyToRGB(image),
            drawn<T>({s.width, s.height, 3}, [&](int x, int y, int) { return image.at(x, y, 0); }));
    }
}

TEST(Grey, HasKnownValuesAndLeavesGreyAlone) {
    EXPECT_ELEMENTS(Ops<Byte>::rgbToGrey(imageOf<Byte>({2, 1, 3}, {100, 255, 150, 255, 200, 255})),
                    140, 254);
    EXPECT_ELEMENTS(Ops<Byte>::rgbToGrey(rowOf<Byte>({100})), 100);
    EXPECT_ELEMENTS(Ops<Byte>::rgbToGrey(imageOf<Byte>({1, 1, 2}, {100, 7})), 100);
}

TEST(Merge, NeedsImagesWithAPlane) {
    EXPECT_REFUSED(Ops<int>::merge({}), "images.size() = 0");
    EXPECT_REFUSED(Ops<int>::merge({rowOf<int>({1}), imageOf<int>({1, 1, 0})}),
                   "images[1].channels = 0");
}

TEST(Conversions, HaveKnownValues) {
    EXPECT_ELEMENTS(convertTo16Bit(rowOf<Byte>({0, 1, 255})), 0, 257, 65535);
    EXPECT_ELEMENTS(convertTo16Bit(rowOf<long>({-1, 65536, 65537, -65537, INT_MIN})), 65535, 0, 1,
                    65535, 0);
    EXPECT_ELEMENTS(convertTo16Bit(rowOf<double>({1, 0.5, 0.99999, 2, -0.25, 1e6})), 65535, 32767,
                    65534, 65534, 49153, 48576);
    EXPECT_ELEMENTS(convertTo16Bit(rowOf<double>({notANumber, infinity, -infinity, 1e15, -1e300})),
                    0, 0, 0, 0, 0);
    EXPECT_ELEMENTS(convertTo8Bit(rowOf<long>({-300, 255, 256, 65535, 131072, INT_MIN})), 0, 0, 1,
                    255, 255, 0);
}

TEST(Conversions, Reduce16BitsAsTheReferenceAndKeepTheShape) {
    Elements<Word> words(65536);
    std::iota(words.begin(), words.end(), Word{0});
    Elements<Byte> bytes;
    for (const Word word : words)
        bytes.push_back(Byte(std::clamp(int(float(word) * 0.00390625f - 0.5f), 0, 255)));
    const Shape s{64, 256, 4, DataOrder::ColumnMajorFlipped};
    EXPECT_IMAGE(convertTo8Bit(imageOf<Word>(s, words)), imageOf<Byte>(s, bytes));
    EXPECT_IMAGE(convertTo8Bit(imageOf<Word>({3, 0, 2})), imageOf<Byte>({3, 0, 2}));
}

} // namespace
} // namespace vn
