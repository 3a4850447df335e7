#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"

#include <algorithm>

namespace vn {
namespace {

template <class T>
Image<T> planeImage(const Image<T>& image, int c) {
    Image<T> plane = blankImage<T>(image.width, image.height, 1, image.order);
    std::copy_n(image.data.get() + c * plane.size, plane.size, plane.data.get());
    return plane;
}

} // namespace

template <class T>
std::vector<Image<T>> ImageProcessor<T>::split(const Image<T>& image) {
    std::vector<Image<T>> planes;
    planes.reserve(image.channels);
    for (int c = 0; c < image.channels; ++c)
        planes.push_back(planeImage(image, c));
    return planes;
}

template <class T>
Image<T> ImageProcessor<T>::merge(const std::vector<Image<T>>& images) {
    const int count = static_cast<int>(images.size());
    if (count == 0)
        throw invalid("There must be an image to merge", "images.size()", count);
    for (int c = 0; c < count; ++c)
        checkPlane(images[c], "images[" + toString(c) + "]");

    Image<T> result = blankImage<T>(images[0].width, images[0].height, count, images[0].order);
    for (int c = 0; c < count; ++c)
        copyToPlane(result, c, images[c], 0);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::rgbToGrey(const Image<T>& image) {
    using E = Element<T>;
    checkPlane(image);
    if (image.channels < 3)
        return planeImage(image, 0);

    Image<T> result = blankImage<T>(image.width, image.height, 1, image.order);
    const auto plane = [&](int c) -> const E* { return image.data.get() + runOf(image, c).start; };
    cpu::vectorised([red = plane(0), green = plane(1), blue = plane(2), grey = result.data.get(),
                     count = runOf(result, 0).count] {
        // The weights sum to less than 1, so the grey is always in the range of its type.
        for (int i = 0; i < count; ++i)
            grey[i] = static_cast<E>(red[i] * 0.2989 + green[i] * 0.587 + blue[i] * 0.114);
    });
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::greyToRGB(const Image<T>& image) {
    checkPlane(image);
    Image<T> result = blankImage<T>(image.width, image.height, 3, DataOrder::RowMajor);
    for (int c = 0; c < result.channels; ++c)
        copyToPlane(result, c, image, 0);
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template std::vector<Image<T>> ImageProcessor<T>::split(const Image<T>&);                      \
    template Image<T> ImageProcessor<T>::merge(const std::vector<Image<T>>&);                      \
    template Image<T> ImageProcessor<T>::rgbToGrey(const Image<T>&);                               \
    template Image<T> ImageProcessor<T>::greyToRGB(const Image<T>&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
