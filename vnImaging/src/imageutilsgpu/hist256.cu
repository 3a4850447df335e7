#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/lanes.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "callsites.h"

using namespace vn::device;

/// Each block counts its share of the image in shared memory, and writes those counts to its slot
/// of `stride` elements in `partial`.
template <int stride, int bins, class T>
VN_KERNEL(128)
histogram_smem_atomics(const T* input, int width, int height, T maxValue, int* partial) {
    VN_SHARED SharedArray<int, bins> counters;
    const Block block = thisBlock();
    const auto forEachBin = [&](auto body) {
        forEachThread([&](Index3 thread) {
            const unsigned threads = block.size.x * block.size.y;
            for (unsigned bin = thread.y * block.size.x + thread.x; bin < bins; bin += threads)
                body(bin);
        });
    };

    forEachBin([&](unsigned bin) { counters.values[bin] = 0; });
    const float scale = (bins - 1) / static_cast<float>(maxValue);
    const int n = width * height;
    forEachIndex(laneGroups(n), [&](int group) {
        const int first = group * laneCount;
        Lanes<T> spare;
        const T* values = readClamped(input, first, 0, n, spare);
        Lanes<int> bin;
        forEachLane([&](int lane) {
            bin[lane] = truncateInto<float>(scale * static_cast<float>(values[lane]), bins - 1);
        });
        for (int lane = 0; lane < smaller(laneCount, n - first); ++lane)
            incrementShared(counters.values[bin[lane]]);
    });
    int* slot = partial + (block.index.y * block.grid.x + block.index.x) * stride;
    forEachBin([&](unsigned bin) { slot[bin] = counters.values[bin]; });
}

template <int stride, int bins>
VN_KERNEL(128)
histogram_smem_accum(const int* partial, int slots, int* histogram) {
    forEachIndex(bins, [&](int bin) {
        int total = 0;
        for (int slot = 0; slot < slots; ++slot)
            total += partial[slot * stride + bin];
        histogram[bin] = total;
    });
}

namespace vn {

template <class T>
ImageHistogram ImageProcessor<T>::hist256(const Image<T>& image) {
    using E = Element<T>;
    constexpr int bins = 256;
    constexpr int stride = 1024;
    constexpr int gridSide = 16;
    constexpr int slots = gridSide * gridSide;

    if (image.channels != 1)
        throw Exception("Input image must be grayscale for histogram calculation.");
    ImageHistogram histogram(bins);
    if (image.size == 0)
        return histogram;

    const LaunchFrame frame(sites::hist256);
    // Zeroed, as the second kernel reads it even if the first was refused.
    const auto partial = GpuBuffer<int>::create(slots * stride, 0);
    const auto total = deviceArray<int>(bins);
    const auto in = upload(image.data.get(), image.size);
    launch<histogram_smem_atomics<stride, bins, E>>({dim3(gridSide, gridSide), dim3(32, 4)},
                                                    in->getData(), image.width, image.height,
                                                    whiteValue<E>, partial->getData());
    frame.run<histogram_smem_accum<stride, bins>>({dim3(8), dim3(128)}, partial->getData(), slots,
                                                  total->getData());
    total->copyFrom(histogram.data());
    return histogram;
}

#define INSTANTIATE(T) template ImageHistogram ImageProcessor<T>::hist256(const Image<T>&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
