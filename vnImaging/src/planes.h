#pragma once

// Making results and walking planes, with the element order decided once for a call.

#include <vnGpu/platform/cpu.h>
#include <vnImaging/image.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vn {

inline bool isKnown(DataOrder order) {
    return order >= DataOrder::RowMajor && order <= DataOrder::ColumnMajorFlipped;
}

/// Returns a buffer with undefined elements, for the caller to write them all.
template <class T>
Buffer<T> blankBuffer(int size) {
    Buffer<T> buffer;
    buffer.data.reset(new Element<T>[size]);
    buffer.size = size;
    cpu::preferHugePages(buffer.data.get(), size * sizeof(Element<T>));
    return buffer;
}

/// Returns an image with undefined elements, for the caller to write them all.
template <class T>
Image<T> blankImage(std::int64_t width, std::int64_t height, int channels, DataOrder order) {
    Image<T> image;
    static_cast<Buffer<T>&>(image) = blankBuffer<T>(detail::imageSize(width, height, channels));
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = channels;
    image.order = order;
    if (!isKnown(order)) // writing every position would reach element 0 only
        std::fill_n(image.data.get(), image.size, Element<T>(0));
    return image;
}

template <class T, class Source>
Image<T> blankLike(const Image<Source>& image) {
    return blankImage<T>(image.width, image.height, image.channels, image.order);
}

template <class T>
Image<T> zerosLike(const Image<T>& image) {
    Image<T> zeros = blankLike<T>(image);
    std::fill_n(zeros.data.get(), zeros.size, Element<T>(0));
    return zeros;
}

/// Returns the number of elements in each plane that there is.
template <class T>
int planeSize(const Image<T>& image) {
    return image.size > 0 ? image.width * image.height : 0;
}

/// A plane as it is stored: columns in the column orders, and rows in any other.
struct Lines {
    int count;
    int length;
};

template <class T>
Lines linesOf(const Image<T>& image) {
    const bool columns =
        image.order == DataOrder::ColumnMajor || image.order == DataOrder::ColumnMajorFlipped;
    return columns ? Lines{image.width, image.height} : Lines{image.height, image.width};
}

/// Returns an image whose plane 0 the caller will write, and whose other planes are 0.
template <class T>
Image<T> blankPlane0(std::int64_t width, std::int64_t height, int channels, DataOrder order) {
    Image<T> image = blankImage<T>(width, height, channels, order);
    std::fill(image.data.get() + planeSize(image), image.data.get() + image.size, Element<T>(0));
    return image;
}

template <class T>
Image<T> blankPlane0(const Image<T>& like) {
    return blankPlane0<T>(like.width, like.height, like.channels, like.order);
}

/// Stores `map(from[i])` in `to[i]` for each `i` below `count`.
template <class From, class To, class Map>
void mapElements(const From* from, To* to, int count, Map map) {
    cpu::vectorised([=] {
        for (int i = 0; i < count; ++i)
            to[i] = static_cast<To>(map(from[i]));
    });
}

/// Returns an image of the same shape with `map(element)` for each element.
template <class T, class Source, class Map>
Image<T> mapImage(const Image<Source>& image, Map map) {
    Image<T> result = blankLike<T>(image);
    mapElements(image.data.get(), result.data.get(), image.size, map);
    return result;
}

/// Where the positions of a plane lie in an array.
struct Layout {
    std::int64_t operator()(std::int64_t x, std::int64_t y) const {
        return origin + x * xStep + y * yStep;
    }

    /// Whether it is the columns that lie in one piece.
    bool byColumns() const { return xStep != 1 && yStep == 1; }

    Layout transposed() const { return {origin, yStep, xStep}; }

    std::int64_t origin;
    std::int64_t xStep;
    std::int64_t yStep;
};

template <class T>
Layout layoutOf(const Image<T>& image, int c) {
    const unsigned origin = image.elementIndex(0, 0, c);
    const auto stepTo = [&](int x, int y) { return int(image.elementIndex(x, y, c) - origin); };
    return {int(origin), stepTo(1, 0), stepTo(0, 1)};
}

/// The elements that the positions of a plane reach, for work that treats all positions alike.
struct Run {
    int start;
    int count;
};

template <class T>
Run runOf(const Image<T>& image, int c) {
    const int count = planeSize(image);
    return isKnown(image.order) ? Run{c * count, count} : Run{0, std::min(count, 1)};
}

/// Copies `width` x `height` positions of plane `c`, from (`left`, `top`) on, into `target`.
/// Reads as `Image::at` does, except that an index never wraps.
template <class T>
void copyRegion(const Image<T>& image, int c, int left, int top, int width, int height,
                Element<T>* target, Layout to) {
    if (width == 0 || height == 0)
        return;
    Layout from = layoutOf(image, c);
    from.origin = from(left, top);
    if (to.byColumns()) {
        from = from.transposed();
        to = to.transposed();
        std::swap(width, height);
    }
    const Element<T>* source = image.data.get();
    const int size = image.size;
    for (int y = 0; y < height; ++y) {
        if (from.xStep == 1 && to.xStep == 1 && from(0, y) >= 0 && from(width, y) <= size) {
            std::copy_n(source + from(0, y), width, target + to(0, y));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const std::int64_t i = from(x, y);
            target[to(x, y)] = i >= 0 && i < size ? source[i] : Element<T>(-1);
        }
    }
}

/// Fills plane `c` of `target` from plane `sourcePlane` of `image`, from (`left`, `top`) on.
template <class T>
void copyToPlane(Image<T>& target, int c, const Image<T>& image, int sourcePlane, int left = 0,
                 int top = 0) {
    copyRegion(image, sourcePlane, left, top, target.width, target.height, target.data.get(),
               layoutOf(target, c));
}

/// Copies row `y` of the first `channels` planes into `row`, the samples of a pixel side by side.
template <class T>
void interleaveRow(const Image<T>& image, int y, int channels, Element<T>* row) {
    for (int c = 0; c < channels; ++c)
        copyRegion(image, c, 0, y, image.width, 1, row, {c, channels, 0});
}

} // namespace vn
