#include <vnGpu/cuda_convolution_2d.h>
#include <vnGpu/gpualgorithms.h>

#include "arguments.h"
#include "callsites.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace vn {
namespace {

/// Returns whether no weight is negative and they add up to at most 1, give or take their rounding.
bool isAverage(const float* weights, int count) {
    const double rounding = count * double{std::numeric_limits<float>::epsilon()};
    return std::all_of(weights, weights + count, [](float weight) { return weight >= 0; }) &&
           std::accumulate(weights, weights + count, 0.0) <= 1 + rounding;
}

} // namespace

template <class T>
void GpuAlgorithms<T>::convolve2D(const Element<T>* input, Element<T>* output, int rows, int cols,
                                  const float* kernel, int kernelSize) {
    using E = Element<T>;
    const int weightCount = windowCount({"kernelSize", kernelSize}, 2);
    const int n = elementCount({{"rows", rows}, {"cols", cols}});
    if (n == 0)
        return;

    const LaunchFrame frame(sites::convolve2D);
    const auto weights = upload(kernel, weightCount);
    const auto in = upload(input, n);
    const auto out = deviceArray<E>(n);
    const device::LaunchShape shape = frame.squareShape(rows, device::laneGroups(cols));
    // An average leaves the range of 8 or 16 bits only by rounding, and white must not turn black.
    if (isAverage(kernel, weightCount))
        frame.run<cudaConvolve<E, (sizeof(E) <= 2)>>(shape, in->getData(), out->getData(),
                                                     weights->getData(), rows, cols, kernelSize);
    else
        frame.run<cudaConvolve<E>>(shape, in->getData(), out->getData(), weights->getData(), rows,
                                   cols, kernelSize);
    out->copyFrom(output);
}

#define INSTANTIATE(T)                                                                             \
    template void GpuAlgorithms<T>::convolve2D(const Element<T>*, Element<T>*, int, int,           \
                                               const float*, int);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
