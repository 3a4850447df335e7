#pragma once

#include "testing.h"

#include <vnImaging/imageprocessor.h>

#include <algorithm>

namespace vn {

using Byte = unsigned char;
using Word = unsigned short;
using ImageTypes = testing::Types<Byte, Word, int, long, float, double>;

template <class T>
using Ops = ImageProcessor<T>;

inline constexpr DataOrder unknownOrder = DataOrder(7);
inline constexpr DataOrder knownOrders[] = {DataOrder::RowMajor, DataOrder::ColumnMajor,
                                            DataOrder::RowMajorFlipped,
                                            DataOrder::ColumnMajorFlipped};

struct Shape {
    int width, height;
    int channels = 1;
    DataOrder order = DataOrder::RowMajor;

    int count() const { return channels == 0 ? 0 : width * height * channels; }
};

inline std::ostream& operator<<(std::ostream& stream, const Shape& s) {
    return stream << s.width << " x " << s.height << " x " << s.channels << ", order "
                  << int(s.order);
}

/// Returns each shape in each order, the unknown one too.
inline std::vector<Shape> inEveryOrder(const std::vector<Shape>& shapes) {
    std::vector<Shape> all;
    for (const Shape& s : shapes) {
        for (const DataOrder order : knownOrders)
            all.push_back({s.width, s.height, s.channels, order});
        all.push_back({s.width, s.height, s.channels, unknownOrder});
    }
    return all;
}

template <class T>
Shape shapeOf(const Image<T>& image) {
    return {image.width, image.height, image.channels, image.order};
}

template <class T>
Elements<T> elementsOf(const Buffer<T>& buffer) {
    return {buffer.data.get(), buffer.data.get() + buffer.size};
}

template <class T>
Image<T> imageOf(Shape s, const Elements<T>& elements = {}) {
    Image<T> image(s.width, s.height, s.channels, s.order);
    std::copy(elements.begin(), elements.end(), image.data.get());
    return image;
}

template <class T>
Image<T> rowOf(const Elements<T>& elements) {
    return imageOf<T>({int(elements.size()), 1}, elements);
}

template <class T>
Image<T> mixedImage(Shape s, unsigned seed = 1) {
    return imageOf<T>(s, mixedElements<T>(s.count(), seed));
}

/// Returns values from 0 to `top`, with fractions if the type has them.
template <class T>
Image<T> tameImage(Shape s, int top = clampLimit<T>) {
    std::mt19937 random(3);
    Image<T> image = imageOf<T>(s);
    for (int i = 0; i < image.size; ++i)
        image.data[i] = static_cast<Element<T>>(static_cast<double>(random() % (4 * top + 1)) / 4);
    return image;
}

/// Returns an image with `value(x, y, c)` set at each position.
template <class T, class Value>
Image<T> drawn(Shape s, Value value) {
    Image<T> image = imageOf<T>(s);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < s.channels; ++c)
                image.set(x, y, c, static_cast<T>(value(x, y, c)));
    return image;
}

template <class T>
testing::AssertionResult sameImage(const Image<T>& actual, const Image<T>& expected) {
    const std::string shape = testing::PrintToString(shapeOf(actual));
    if (shape != testing::PrintToString(shapeOf(expected)))
        return testing::AssertionFailure() << shape << ", not " << shapeOf(expected);
    return sameBits(elementsOf(actual), elementsOf(expected)) << " in " << shape;
}

#define EXPECT_IMAGE(actual, ...) EXPECT_TRUE(sameImage(actual, __VA_ARGS__))
#define EXPECT_ELEMENTS(image, ...)                                                                \
    EXPECT_THAT(elementsOf(image), testing::ElementsAre(__VA_ARGS__))

/// Expects an `Exception` that mentions an argument and its value.
#define EXPECT_REFUSED(statement, text)                                                            \
    EXPECT_THROW_TEXT(statement, Exception, testing::HasSubstr(text))

} // namespace vn
