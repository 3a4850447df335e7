#include <vnGpu/gpualgorithms.h>

#include "arguments.h"
#include "callsites.h"
#include "selection.h"

using namespace vn::device;

/// Threads run along the rows in x, the columns in y, `laneCount` each, and the slices in z.
template <class T>
VN_KERNEL(512)
cuda3DMedianFilter(const T* input, T* output, int rows, int cols, int slices, int filterSize) {
    const auto lineStart = [&](int row, int slice) { return (slice * rows + row) * cols; };

    forEachPosition(rows, laneGroups(cols), slices, [&](int row, int group, int slice) {
        const int col = group * laneCount;
        const auto window = [&](int radius) {
            return [&, radius](auto visit) {
                Lanes<T> spare;
                int tap = 0;
                for (int k = -radius; k <= radius; ++k)
                    for (int i = -radius; i <= radius; ++i) {
                        const T* line = input + lineStart(stepClamped(row, i, rows),
                                                          stepClamped(slice, k, slices));
                        for (int j = -radius; j <= radius; ++j) {
                            const T* values = readClamped(line, col, j, cols, spare);
                            visit(tap++, [&](int lane) { return toKey(values[lane]); });
                        }
                    }
            };
        };
        const int n = filterSize * filterSize * filterSize;
        const Lanes<Key<T>> keys = filterSize == 3
                                       ? medianBySorting<Key<T>, 27>(window(1))
                                       : medianByCounting<Key<T>, int>(n, window(filterSize / 2));
        Lanes<T> spare;
        const T* centres = readClamped(input + lineStart(row, slice), col, 0, cols, spare);
        writeLanes(output + lineStart(row, slice), col, cols, [&](int lane) {
            // All NaNs have one key; one that is its own median keeps its bits.
            return keys[lane] == toKey(centres[lane]) ? centres[lane] : fromKey<T>(keys[lane]);
        });
    });
}

namespace vn {

template <class T>
void GpuAlgorithms<T>::medianFilter3D(const Element<T>* input, Element<T>* output, int rows,
                                      int cols, int slices, int filterSize) {
    windowCount({"filterSize", filterSize}, 3);
    const int n = elementCount({{"rows", rows}, {"cols", cols}, {"slices", slices}});
    if (n == 0)
        return;

    const LaunchFrame frame(sites::medianFilter3D);
    const auto in = upload(input, n);
    const auto out = deviceArray<Element<T>>(n);
    constexpr int side = 8;
    const dim3 grid(CudaUtils::divUp(rows, side), CudaUtils::divUp(laneGroups(cols), side),
                    CudaUtils::divUp(slices, side));
    frame.run<cuda3DMedianFilter<Element<T>>>({launchable(grid), dim3(side, side, side)},
                                              in->getData(), out->getData(), rows, cols, slices,
                                              filterSize);
    out->copyFrom(output);
}

#define INSTANTIATE(T)                                                                             \
    template void GpuAlgorithms<T>::medianFilter3D(const Element<T>*, Element<T>*, int, int, int,  \
                                                   int);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
