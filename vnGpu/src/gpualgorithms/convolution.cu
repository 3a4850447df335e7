#include <vnGpu/cuda_convolution_2d.h>
#include <vnGpu/gpualgorithms.h>

#include "arguments.h"
#include "callsites.h"

namespace vn {

template <class T>
void GpuAlgorithms<T>::convolve2D(const Element<T>* input, Element<T>* output, int rows, int cols,
                                  const float* kernel, int kernelSize) {
    const int weightCount = windowCount({"kernelSize", kernelSize}, 2);
    const int n = elementCount({{"rows", rows}, {"cols", cols}});
    if (n == 0)
        return;

    const LaunchFrame frame(sites::convolve2D);
    const auto weights = upload(kernel, weightCount);
    const auto in = upload(input, n);
    const auto out = deviceArray<Element<T>>(n);
    frame.run<cudaConvolve<Element<T>>>(frame.squareShape(rows, device::laneGroups(cols)),
                                        in->getData(), out->getData(), weights->getData(), rows,
                                        cols, kernelSize);
    out->copyFrom(output);
}

#define INSTANTIATE(T)                                                                             \
    template void GpuAlgorithms<T>::convolve2D(const Element<T>*, Element<T>*, int, int,           \
                                               const float*, int);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
