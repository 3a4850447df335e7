#include "images.h"

#include <climits>
#include <new>
#include <numeric>

namespace vn {
namespace {

static_assert(sizeof(Element<long>) == 4);

TEST(Buffer, CopiesDeeplyAndMovesCheaply) {
    Buffer<long> source(3);
    EXPECT_ELEMENTS(source, 0, 0, 0);
    source.data[1] = 5;

    Buffer<long> sameSize(3), otherSize(1);
    const auto* array = sameSize.data.get();
    sameSize = otherSize = source;
    source.data[1] = 6;
    EXPECT_EQ(sameSize.data.get(), array);
    EXPECT_ELEMENTS(sameSize, 0, 5, 0);
    EXPECT_ELEMENTS(otherSize, 0, 5, 0);

    Buffer<long> moved = std::move(sameSize);
    EXPECT_EQ(moved.data.get(), array);
    EXPECT_TRUE(sameSize.size == 0 && !sameSize.data);

    Buffer<long>& self = moved;
    moved = self;
    moved = std::move(self);
    EXPECT_ELEMENTS(moved, 0, 5, 0);
    EXPECT_THROW(Buffer<long>(-1), std::bad_alloc);
}

TEST(Image, LaysOutEachOrder) {
    const auto laidOut = [](DataOrder order) {
        return drawn<int>({3, 2, 2, order},
                          [](int x, int y, int c) { return 100 * c + 10 * y + x; });
    };
    EXPECT_ELEMENTS(laidOut(DataOrder::RowMajor), 0, 1, 2, 10, 11, 12, 100, 101, 102, 110, 111,
                    112);
    EXPECT_ELEMENTS(laidOut(DataOrder::ColumnMajor), 0, 10, 1, 11, 2, 12, 100, 110, 101, 111, 102,
                    112);
    EXPECT_ELEMENTS(laidOut(DataOrder::RowMajorFlipped), 10, 11, 12, 0, 1, 2, 110, 111, 112, 100,
                    101, 102);
    EXPECT_ELEMENTS(laidOut(DataOrder::ColumnMajorFlipped), 2, 12, 1, 11, 0, 10, 102, 112, 101, 111,
                    100, 110);
    EXPECT_ELEMENTS(laidOut(unknownOrder), 112, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(Image, ChecksOnlyTheIndex) {
    Image<Byte> image = imageOf<Byte>({3, 2}, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(image.at(3, 0, 0), 4);
    EXPECT_EQ(image.at(0, 2, 0), 255);
    EXPECT_EQ(image.at(INT_MAX, INT_MIN, -5), 255);
    image.set(-1, 0, 0, 9);
    image.set(0, 0, 1, 9);
    EXPECT_ELEMENTS(image, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(image.atClamped(-5, 100, 9), 3);
    EXPECT_EQ(Image<float>().atClamped(0, 0, 0), -1);
}

TEST(Image, RefusesSizesThatAreNotAnInt) {
    for (const Shape s : {Shape{-1, 1},
                          {-2, -2},
                          {0, 1, -1},
                          {65536, 65536},
                          {65537, 65535, 2},
                          {1 << 30, 1 << 30, 16},
                          {INT_MAX, INT_MAX, INT_MAX}})
        EXPECT_THROW(imageOf<Byte>(s), std::bad_alloc) << s;
    EXPECT_EQ(imageOf<Byte>({INT_MAX, INT_MAX, 0}).size, 0);
}

TEST(Image, IsAValue) {
    const Shape shape{2, 1, 2, DataOrder::ColumnMajor};
    Image<int> image = imageOf<int>(shape, {1, 2, 3, 4});
    const Image<int> clone = image.clone();
    image.data[0] = 9;
    EXPECT_IMAGE(clone, imageOf<int>(shape, {1, 2, 3, 4}));
    EXPECT_ELEMENTS(clone.getChannel(1), 3, 4);
    EXPECT_REFUSED(clone.getChannel(2), "c = 2");
    EXPECT_REFUSED(clone.getChannel(-1), "c = -1");

    Image<int> moved = std::move(image);
    EXPECT_IMAGE(image, imageOf<int>({0, 0, 0, DataOrder::ColumnMajor}));
    Image<int>& self = moved;
    moved = std::move(self);
    EXPECT_IMAGE(moved, imageOf<int>(shape, {9, 2, 3, 4}));
}

TEST(Rect, AssignmentReturnsACopy) {
    Rect rect(0, 0, 0, 0);
    (rect = Rect(1, 2, 3, 4)) = Rect(9, 9, 9, 9);
    EXPECT_THAT(rect, testing::FieldsAre(1, 2, 3, 4));
}

TEST(Exception, NamesALineOnlyIfItHasOne) {
    EXPECT_STREQ(Exception("Text").what(), "Text");
    EXPECT_STREQ(Exception("Text", 0, "f").what(), "Text\nException thrown at line 0 in file f");
    EXPECT_THROW_TEXT(throw FileNotFoundException("p"), std::exception, "Could not find file: p");
}

TEST(ImageHistogram, IsAValueThatMayHaveNoBins) {
    const auto histogram = ImageHistogram::create(3);
    std::as_const(*histogram)[2] = 7;
    ImageHistogram copy = *histogram;
    (*histogram)[2] = 8;
    EXPECT_EQ(copy.at(2), 7);

    const int* counts = copy.data();
    const ImageHistogram moved = std::move(copy);
    EXPECT_EQ(moved.data(), counts);
    EXPECT_EQ(moved.size(), 3);
    *histogram = copy;
    EXPECT_EQ(histogram->size(), 0);
    EXPECT_THROW(ImageHistogram(-1), std::bad_alloc);
}

std::vector<float> weightsOf(const ImageFilter2D& filter) {
    return {filter.filter(), filter.filter() + filter.length()};
}

TEST(ImageFilter, HasKnownWeights) {
    const auto ring = [](float corner, float edge, float centre) {
        return testing::Pointwise(testing::FloatNear(1e-7f),
                                  {corner, edge, corner, edge, centre, edge, corner, edge, corner});
    };
    EXPECT_THAT(weightsOf(GaussianFilter(3, 1)), ring(0.0751136f, 0.1238414f, 0.2041800f));
    EXPECT_THAT(weightsOf(LaplacianOfGaussian(3, 1)), ring(0, 0.1370343f, 0.4518628f));
    EXPECT_NEAR(LaplacianOfGaussian(5, 1)[12], 2.14173, 1e-5);
    EXPECT_THAT(weightsOf(MeanFilter(3)), testing::Each(1.0f / 9));
    EXPECT_THAT(weightsOf(GaussianFilter(1, 2)), testing::ElementsAre(1));
    EXPECT_THAT(weightsOf(GaussianFilter(3, 0)), testing::Each(testing::IsNan()));
}

TEST(ImageFilter, RoundsEachStepAsTheReference) {
    const float sigma = 1.3f;
    std::vector<float> gauss, laplace;
    for (int i = 0; i < 49; ++i) {
        const float d = std::pow(float(i % 7 - 3), 2.0f) + std::pow(float(i / 7 - 3), 2.0f);
        gauss.push_back(std::exp(-(d / ((sigma * 2.0f) * sigma))));
        const float t = d / ((sigma * sigma) * 2.0f);
        const double c = -1.0 / (double(((sigma * sigma) * sigma) * sigma) * 3.14159265359);
        laplace.push_back(float(double(std::exp(t * -1.0f)) * (c * double(1.0f - t))));
    }
    for (auto* weights : {&gauss, &laplace}) {
        const float scale = 1.0f / std::accumulate(weights->begin(), weights->end(), 0.0f);
        for (float& weight : *weights)
            weight *= scale;
    }
    EXPECT_TRUE(sameBits(weightsOf(GaussianFilter(7, sigma)), gauss));
    EXPECT_TRUE(sameBits(weightsOf(LaplacianOfGaussian(7, sigma)), laplace));
}

TEST(ImageFilter, IsCopiedAsItIsAndNeedsAnOddSize) {
    GaussianFilter source(5, 1), target(3, 2);
    source[0] = 42;
    target = source;
    EXPECT_EQ(target.size(), 5);
    EXPECT_EQ(weightsOf(target), weightsOf(source));
    EXPECT_NE(target.filter(), source.filter());

    EXPECT_REFUSED(MeanFilter(4), "size = 4");
    EXPECT_REFUSED(GaussianFilter(0, 1), "size = 0");
    EXPECT_REFUSED(LaplacianOfGaussian(-3, 1), "size = -3");
    EXPECT_THROW(MeanFilter(65537), std::bad_alloc);
}

} // namespace
} // namespace vn
