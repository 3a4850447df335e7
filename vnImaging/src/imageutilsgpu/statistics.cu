#include <vnGpu/gpualgorithms.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "platform/devicevector.h"

#include <thrust/functional.h>
#include <thrust/transform_reduce.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace vn {
namespace {

template <class T>
struct Truncated {
    VN_HOST_DEVICE_FN unsigned long long operator()(T value) const {
        return device::saturateTo<unsigned long long>(value);
    }
};

/// A sum together with what rounding has taken from it. Without that, the mean would depend on
/// how the device shares out the additions.
struct CarefulSum {
    VN_HOST_DEVICE_FN CarefulSum operator+(const CarefulSum& other) const {
        const double total = rounded + other.rounded;
        const double added = total - rounded;
        const double error = (rounded - (total - added)) + (other.rounded - added);
        return {total, lost + other.lost + error};
    }

    double value() const { return std::isfinite(rounded) ? rounded + lost : rounded; }

    double rounded;
    double lost;
};

struct Scaled {
    VN_HOST_DEVICE_FN CarefulSum operator()(double value) const { return {value * factor, 0}; }

    double factor;
};

/// Adds up `addend(element)` over at least one element.
template <class T, class Addend>
auto totalOf(const Image<T>& image, Addend addend) {
    using Total = decltype(addend(image.data[0]));
    const auto values = toDevice(image.data.get(), image.size);
    return thrust::transform_reduce(values.begin(), values.end(), addend, Total{},
                                    thrust::plus<Total>());
}

} // namespace

template <class T>
unsigned long long ImageProcessor<T>::sum(const Image<T>& image) {
    return image.size > 0 ? totalOf(image, Truncated<Element<T>>()) : 0;
}

template <class T>
double ImageProcessor<T>::mean(const Image<T>& image) {
    if (image.size == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (image.channels == 3)
        return mean(rgbToGrey(image));
    if constexpr (std::is_integral_v<T>) {
        // No total of 2^31 elements of 32 bits reaches 2^63.
        return static_cast<double>(static_cast<long long>(sum(image))) / image.size;
    } else {
        // Scaled down by 2^32, no total of finite elements overflows.
        const double total = totalOf(image, Scaled{1}).value();
        return std::isfinite(total) ? total / image.size
                                    : totalOf(image, Scaled{0x1p-32}).value() / image.size * 0x1p32;
    }
}

template <class T>
void ImageProcessor<T>::minMax(const Image<T>& image, T* min, T* max) {
    GpuAlgorithms<T>::minMax(image.data.get(), image.size, min, max);
}

#define INSTANTIATE(T)                                                                             \
    template unsigned long long ImageProcessor<T>::sum(const Image<T>&);                           \
    template double ImageProcessor<T>::mean(const Image<T>&);                                      \
    template void ImageProcessor<T>::minMax(const Image<T>&, T*, T*);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
