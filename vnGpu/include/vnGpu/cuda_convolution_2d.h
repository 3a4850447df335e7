#pragma once

#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/lanes.h>
#include <vnGpu/platform/numeric.h>

#include <cmath>

/// The kernel of `vn::GpuAlgorithms<T>::convolve2D`, over device arrays.
/// Threads run along the columns in x, `laneCount` columns each, and along the rows in y.
template <class T>
VN_KERNEL(1024)
cudaConvolve(const T* input, T* output, const float* kernel, int rows, int cols, int kernelSize) {
    using namespace vn::device;
    VN_KERNEL_ASSERT(kernelSize % 2 == 1, "vnGpu/include/vnGpu/cuda_convolution_2d", 15);

    const int radius = kernelSize / 2;
    forEachPosition(laneGroups(cols), rows, 1, [&](int group, int row, int) {
        const int col = group * laneCount;
        const float* weight = kernel;
        Lanes<float> sum{};
        Lanes<T> spare;
        // Row by row, left to right: the order fixes the rounding, and callers compare results
        // exactly.
        for (int i = -radius; i <= radius; ++i) {
            const T* line = input + stepClamped(row, i, rows) * cols;
            for (int j = -radius; j <= radius; ++j) {
                const T* values = readClamped(line, col, j, cols, spare);
                const float w = *weight++;
                forEachLane([&](int lane) {
                    sum[lane] = fmaf(static_cast<float>(values[lane]), w, sum[lane]);
                });
            }
        }
        writeLanes(output + row * cols, col, cols,
                   [&](int lane) { return toElement<T>(sum[lane]); });
    });
}
