#include <vnGpu/gpualgorithms.h>
#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"

namespace vn {
namespace {

template <class T>
void convolvePlane(const Image<T>& image, int c, const ImageFilter2D& filter, Image<T>& result) {
    const int start = c * planeSize(image);
    const Lines lines = linesOf(image);
    GpuAlgorithms<T>::convolve2D(image.data.get() + start, result.data.get() + start, lines.count,
                                 lines.length, filter.filter(), filter.size());
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::applyFilter(const Image<T>& image, const ImageFilter2D& filter) {
    checkPlane(image);
    Image<T> result = blankPlane0(image);
    convolvePlane(image, 0, filter, result);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::gaussianBlur(const Image<T>& image, const int& size,
                                         const float& sigma) {
    const GaussianFilter filter(size, sigma);
    Image<T> result = blankLike<T>(image);
    for (int c = 0; c < image.channels && image.size > 0; ++c)
        convolvePlane(image, c, filter, result);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::medianFilter(const Image<T>& image, const int& size) {
    checkFilterSize(size);
    checkPlane(image);
    Image<T> result = blankPlane0(image);
    const Lines lines = linesOf(image);
    GpuAlgorithms<T>::medianFilter2D(image.data.get(), result.data.get(), lines.count, lines.length,
                                     size);
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::applyFilter(const Image<T>&, const ImageFilter2D&);       \
    template Image<T> ImageProcessor<T>::gaussianBlur(const Image<T>&, const int&, const float&);  \
    template Image<T> ImageProcessor<T>::medianFilter(const Image<T>&, const int&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
