#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vn {
namespace {

template <class T>
void checkPadding(const Image<T>& image, int pad) {
    if (pad < 0)
        throw invalid("Padding must not be negative", "pad", pad);
    if (image.channels < 1)
        throw invalid("Image must have a plane", "image.channels", image.channels);
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::crop(const Image<T>& image, Rect region) {
    checkTargetSize("region", region.width, region.height, image.channels);
    Image<T> result = blankImage<T>(region.width, region.height, image.channels, image.order);
    for (int c = 0; c < image.channels; ++c)
        copyToPlane(result, c, image, c, region.x, region.y);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::padImage(const Image<T>& image, const int& pad, const T& value) {
    using E = Element<T>;
    checkPadding(image, pad);
    const std::int64_t growth = 2 * std::int64_t{pad};
    Image<T> result =
        blankImage<T>(image.width + growth, image.height + growth, image.channels, image.order);

    const E fill = std::min(static_cast<E>(value), std::numeric_limits<E>::max());
    E* const begin = result.data.get();
    E* written = begin;
    const Lines from = linesOf(image), to = linesOf(result);
    for (int i = 0; i < from.count && image.size > 0; ++i) {
        E* const line = begin + (pad + i) * to.length + pad;
        std::fill(written, line, fill);
        written = std::copy_n(image.data.get() + i * from.length, from.length, line);
    }
    std::fill(written, begin + result.size, fill);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::removePadding(const Image<T>& image, const int& pad) {
    checkPadding(image, pad);
    if (pad > std::min(image.width, image.height) / 2)
        throw invalid("Padding must fit the image of " + toString(image.width) + " x " +
                          toString(image.height),
                      "pad", pad);

    Image<T> result =
        blankPlane0<T>(image.width - 2 * pad, image.height - 2 * pad, image.channels, image.order);
    const Lines from = linesOf(image), to = linesOf(result);
    for (int i = 0; i < to.count && result.size > 0; ++i)
        std::copy_n(image.data.get() + (pad + i) * from.length + pad, to.length,
                    result.data.get() + i * to.length);
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::crop(const Image<T>&, Rect);                              \
    template Image<T> ImageProcessor<T>::padImage(const Image<T>&, const int&, const T&);          \
    template Image<T> ImageProcessor<T>::removePadding(const Image<T>&, const int&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
