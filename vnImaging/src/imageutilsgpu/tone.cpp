#include <vnGpu/gpualgorithms.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"
#include "percentiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vn {
namespace {

/// Returns how far `value` lies above `low`, in whole steps and at least 0. NaN stays NaN.
template <class E>
float stepsAbove(E value, int low) {
    using Real = std::conditional_t<std::is_same_v<E, float>, float, double>;
    const Real steps = std::trunc(static_cast<Real>(value) - static_cast<Real>(low));
    return steps < 0 ? 0.0f : static_cast<float>(steps);
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::imadjust(const Image<T>& image, int saturationPercent, int lowLimit,
                                     int highLimit, int outputOffset, int outputCap) {
    using E = Element<T>;
    const int percent = static_cast<int>(std::clamp<E>(static_cast<E>(saturationPercent), 0, 100));
    if (percent > 0)
        checkPlane(image);
    if (image.size == 0)
        return image;

    const InputLimits limits =
        percent > 0 ? percentileLimits(image, percent) : InputLimits{lowLimit, highLimit};
    const std::int64_t range = std::int64_t{limits.high} - limits.low;
    const float scale =
        range == 0 ? 0 : static_cast<float>(whiteValue<T>) / static_cast<float>(range);
    const double cap = range == 0 ? 0 : std::clamp(outputCap, 0, clampLimit<T>);

    Image<T> result = blankLike<T>(image);
    const E* from = image.data.get();
    const int count = runOf(image, 0).count;
    mapElements(from, result.data.get(), count, [=](E value) {
        const double scaled = std::trunc(stepsAbove(value, limits.low) * scale + 0.5f);
        return device::truncateInto(scaled + outputOffset, cap);
    });
    std::copy(from + count, from + image.size, result.data.get() + count);
    return result;
}

template <class T>
Image<T> ImageProcessor<T>::adjustBrightnessContrast(const Image<T>& image, const double& contrast,
                                                     const double& brightness) {
    static constexpr double pivot = (whiteValue<T> + 1.0) / 2;
    // With a constant limit GCC turns the clamp into masks, which take twice as long.
    return mapImage<T>(image, [contrast, brightness, top = double{clampLimit<T>}](double value) {
        return device::truncateInto((value - pivot) * contrast + pivot + brightness, top);
    });
}

template <class T>
Image<T> ImageProcessor<T>::compressImage(const Image<T>& image) {
    Image<T> result = blankLike<T>(image);
    GpuAlgorithms<T>::multiplyScalarAndClamp(image.data.get(), result.data.get(), image.size,
                                             whiteValue<T>, whiteValue<T>);
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::imadjust(const Image<T>&, int, int, int, int, int);       \
    template Image<T> ImageProcessor<T>::adjustBrightnessContrast(const Image<T>&, const double&,  \
                                                                  const double&);                  \
    template Image<T> ImageProcessor<T>::compressImage(const Image<T>&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
