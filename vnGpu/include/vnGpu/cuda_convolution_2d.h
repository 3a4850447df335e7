#pragma once

#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/lanes.h>
#include <vnGpu/platform/numeric.h>

#include <cmath>

/// The kernel of `vn::GpuAlgorithms<T>::convolve2D`, over device arrays.
/// Threads run along the columns in x, `laneCount` columns each, and along the rows in y.
/// Sums wrap into 8 and 16 bits, unless it is `saturating`, which is for integer types only.
template <class T, bool saturating = false>
VN_KERNEL(1024)
cudaConvolve(const T* input, T* output, const float* kernel, int rows, int cols, int kernelSize) {
    using namespace vn::device;
    VN_KERNEL_ASSERT(kernelSize % 2 == 1, "vnGpu/include/vnGpu/cuda_convolution_2d", 15);

    const int radius = kernelSize / 2;
    forEachPosition(laneGroups(cols), rows, 1, [&](int group, int row, int) {
        const int col = group * laneCount;
        // `read(line, step)` gives the lanes that start `step` columns from `col`.
        const auto weightedSum = [&](auto read) {
            const float* weight = kernel;
            Lanes<float> sum{};
            // Row by row, left to right: the order fixes the rounding, and callers compare results
            // exactly.
            for (int i = -radius; i <= radius; ++i) {
                const T* line = input + stepClamped(row, i, rows) * cols;
                for (int j = -radius; j <= radius; ++j) {
                    const T* values = read(line, j);
                    const float w = *weight++;
                    forEachLane([&](int lane) {
                        sum[lane] = fmaf(static_cast<float>(values[lane]), w, sum[lane]);
                    });
                }
            }
            return sum;
        };
        Lanes<T> spare;
        const auto inside = [&](const T* line, int step) { return line + (col + step); };
        const auto atEdge = [&](const T* line, int step) {
            return readClamped(line, col, step, cols, spare);
        };
        // Decided once: asking at every tap costs more than the tap.
        const Lanes<float> sum =
            lanesAreInside(col, radius, cols) ? weightedSum(inside) : weightedSum(atEdge);
        writeLanes(output + row * cols, col, cols, [&](int lane) {
            if constexpr (saturating)
                return saturateTo<T>(sum[lane]);
            else
                return toElement<T>(sum[lane]);
        });
    });
}
