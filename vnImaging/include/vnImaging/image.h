#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/exception.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace vn {

/// The highest intensity that an operation computes: 255 for unsigned char, and 65535 for every
/// other type, float and double included.
template <class T>
constexpr int clampLimit = std::is_same_v<T, unsigned char> ? 255 : 65535;

/// The value of white: 255 for unsigned char, 65535 for the other integers, 1 for float and double.
template <class T>
constexpr T whiteValue = T(std::is_floating_point_v<T> ? 1 : clampLimit<T>);

/// How the elements lie within each plane. With any other code, all positions mean element 0.
enum class DataOrder : std::int32_t {
    RowMajor,           ///< rows, from the top
    ColumnMajor,        ///< columns, from the left
    RowMajorFlipped,    ///< rows, from the bottom
    ColumnMajorFlipped, ///< columns, from the right
};

namespace detail {

/// Returns the element count of an image.
/// @throws std::bad_alloc if an extent is negative, or an extent or the count is not an `int`.
inline int imageSize(std::int64_t width, std::int64_t height, int channels) {
    constexpr int most = (std::numeric_limits<int>::max)();
    if (width < 0 || height < 0 || channels < 0 || width > most || height > most ||
        (channels > 0 && width * height > most / channels))
        throw std::bad_alloc();
    return static_cast<int>(width * height * channels);
}

} // namespace detail

/// A picture of `channels` planes, stored whole, one after another.
///
/// `T` is unsigned char, unsigned short, int, long, float or double. Copies are deep; a move leaves
/// the source with no extents and its old order. The operations rely on `size` being
/// `width * height * channels`.
template <class T>
class Image : public Buffer<T> {
public:
    Image() = default;

    /// Makes an image of zeros.
    /// @throws std::bad_alloc if an extent is negative or their product is not an `int`.
    Image(int columns, int rows, int planes, DataOrder layout)
        : Buffer<T>(detail::imageSize(columns, rows, planes)), width(columns), height(rows),
          channels(planes), order(layout) {}

    Image(const Image&) = default;

    Image(Image&& other) noexcept { *this = std::move(other); }

    Image& operator=(const Image&) = default;

    Image& operator=(Image&& other) noexcept {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        channels = std::exchange(other.channels, 0);
        order = other.order;
        Buffer<T>::operator=(std::move(other));
        return *this;
    }

    Image clone() const { return *this; }

    /// Returns where column `x`, row `y` of plane `c` lies in `data`. Checks nothing, and wraps.
    int elementIndex(int x, int y, int c) const {
        const unsigned w = width, h = height, column = x, row = y, plane = c;
        switch (order) {
        case DataOrder::RowMajor:
            return static_cast<int>((plane * h + row) * w + column);
        case DataOrder::ColumnMajor:
            return static_cast<int>((plane * w + column) * h + row);
        case DataOrder::RowMajorFlipped:
            return static_cast<int>((plane * h + (h - 1 - row)) * w + column);
        case DataOrder::ColumnMajorFlipped:
            return static_cast<int>((plane * w + (w - 1 - column)) * h + row);
        }
        return 0;
    }

    /// Returns an element, or `T(-1)` if its index is outside `data`. Only the index is checked,
    /// not the coordinates: in a `RowMajor` image, `x == width` reads the start of the next row.
    T at(int x, int y, int c) const {
        const int i = elementIndex(x, y, c);
        return i >= 0 && i < this->size ? this->data[i] : T(-1);
    }

    /// Stores an element, unless its index is outside `data`. Checks as little as `at`.
    void set(int x, int y, int c, T value) {
        const int i = elementIndex(x, y, c);
        if (i >= 0 && i < this->size)
            this->data[i] = static_cast<Element<T>>(value);
    }

    /// Returns the element nearest to a position. The row comes *first*.
    T atClamped(int row, int col, int channel) const {
        const auto clamp = [](int i, int extent) { return i < 0 ? 0 : (std::min)(i, extent - 1); };
        return at(clamp(col, width), clamp(row, height), clamp(channel, channels));
    }

    /// Returns a copy of plane `c`, as it is stored.
    /// @throws Exception if there is no such plane.
    Buffer<T> getChannel(int c) const {
        if (c < 0 || c >= channels)
            throw Exception("No such plane: c = " + toString(c) +
                            ", channels = " + toString(channels));
        Buffer<T> plane(width * height);
        std::copy_n(this->data.get() + c * plane.size, plane.size, plane.data.get());
        return plane;
    }

    int width = 0;
    int height = 0;
    int channels = 0;
    DataOrder order = DataOrder::RowMajor;
};

} // namespace vn
