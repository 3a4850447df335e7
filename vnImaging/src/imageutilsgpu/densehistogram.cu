// Sorting the elements, the histogram with a bin for each whole number, and what is built on it.

#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "../planes.h"
#include "callsites.h"
#include "percentiles.h"
#include "platform/devicevector.h"

#include <thrust/adjacent_difference.h>
#include <thrust/binary_search.h>
#include <thrust/copy.h>
#include <thrust/count.h>
#include <thrust/iterator/counting_iterator.h>
#include <thrust/partition.h>
#include <thrust/scan.h>
#include <thrust/sort.h>

#include <cstdint>
#include <new>
#include <type_traits>

using namespace vn::device;

/// Maps each element to the share of all `count` that lie below its bin, scaled to `levels`.
template <class T>
VN_KERNEL(32)
applyCdf(const T* input, T* output, const int* cdf, int count, int bins, int levels) {
    forEachIndex(count, [&](int i) {
        const int bin = clampTo(saturateTo<int>(input[i]), 0, bins - 1);
        output[i] = static_cast<T>(static_cast<double>(cdf[bin]) / count * levels);
    });
}

namespace vn {
namespace {

template <class T>
struct IsNumber {
    VN_HOST_DEVICE_FN bool operator()(T value) const { return value == value; }
};

/// Compares a bin's number with an element, in the arithmetic of the element.
template <class T>
struct BinBelow {
    VN_HOST_DEVICE_FN bool operator()(int bin, T value) const {
        return static_cast<decltype(+value)>(bin) < value;
    }
};

/// Returns a sorted device copy of at least one element.
template <class T>
DeviceVector<T> sorted(const T* values, int count) {
    DeviceVector<T> data = toDevice(values, count);
    auto end = data.end();
    // A NaN in the sort would leave the numbers in an order that depends on the device.
    if constexpr (std::is_floating_point_v<T>)
        if (thrust::count_if(data.begin(), end, IsNumber<T>()) < count)
            end = thrust::partition(data.begin(), end, IsNumber<T>());
    thrust::sort(data.begin(), end);
    return data;
}

template <class T>
int binCount(T largest) {
    using Sum = std::conditional_t<std::is_integral_v<T>, double, T>;
    const Sum count = static_cast<Sum>(largest) + 1;
    if (!(count > -1 && count < 0x1p31))
        throw std::bad_alloc();
    return static_cast<int>(count);
}

/// Returns a count for each whole number k from 0 to the largest element: of those in (k - 1, k],
/// and for 0 of all up to it.
template <class T>
DeviceVector<int> denseHistogram(const T* values, int count) {
    if (count == 0)
        return {};
    const DeviceVector<T> data = sorted(values, count);
    const int bins = binCount<T>(data.back());
    DeviceVector<int> histogram(bins);
    if (bins > 0) {
        const thrust::counting_iterator<int> firstBin(0);
        thrust::upper_bound(data.begin(), data.end(), firstBin, firstBin + bins, histogram.begin(),
                            BinBelow<T>());
        thrust::adjacent_difference(histogram.begin(), histogram.end(), histogram.begin());
    }
    return histogram;
}

/// Returns, for each bin of `denseHistogram`, how many elements lie in the bins below it.
template <class T>
DeviceVector<int> countsBelow(const T* values, int count) {
    DeviceVector<int> counts = denseHistogram(values, count);
    thrust::exclusive_scan(counts.begin(), counts.end(), counts.begin());
    return counts;
}

} // namespace

template <class T>
InputLimits percentileLimits(const Image<T>& image, int percent) {
    const DeviceVector<int> cdf = countsBelow(image.data.get(), image.size);
    const auto firstBinWith = [&](std::int64_t share) {
        const int target = static_cast<int>(planeSize(image) * share / 100);
        return static_cast<int>(thrust::lower_bound(cdf.begin(), cdf.end(), target) - cdf.begin());
    };
    return {firstBinWith(percent), firstBinWith(100 - percent)};
}

template <class T>
Buffer<T> ImageProcessor<T>::getSortedPixels(const Image<T>& image) {
    Buffer<T> result = blankBuffer<T>(image.size);
    if (image.size > 0) {
        const auto data = sorted(image.data.get(), image.size);
        thrust::copy(data.begin(), data.end(), result.data.get());
    }
    return result;
}

template <class T>
ImageHistogram ImageProcessor<T>::hist(const Image<T>& image) {
    const DeviceVector<int> counts = denseHistogram(image.data.get(), image.size);
    ImageHistogram histogram(static_cast<int>(counts.size()));
    if (!counts.empty())
        thrust::copy(counts.begin(), counts.end(), histogram.data());
    return histogram;
}

template <class T>
Image<T> ImageProcessor<T>::equalizeHistogram(const Image<T>& image) {
    using E = Element<T>;
    if (image.size == 0)
        return image;

    const LaunchFrame frame(sites::equalizeHistogram);
    const DeviceVector<int> cdf = countsBelow(image.data.get(), image.size);
    if (cdf.empty())
        return zerosLike(image);

    Image<T> result = blankLike<T>(image);
    const auto in = upload(image.data.get(), image.size);
    const auto out = deviceArray<E>(image.size);
    frame.run<applyCdf<E>>(frame.stridingShape(), in->getData(), out->getData(),
                           thrust::raw_pointer_cast(cdf.data()), image.size,
                           static_cast<int>(cdf.size()), static_cast<int>(whiteValue<T>));
    out->copyFrom(result.data.get());
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template InputLimits percentileLimits(const Image<T>&, int);                                   \
    template Buffer<T> ImageProcessor<T>::getSortedPixels(const Image<T>&);                        \
    template ImageHistogram ImageProcessor<T>::hist(const Image<T>&);                              \
    template Image<T> ImageProcessor<T>::equalizeHistogram(const Image<T>&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
