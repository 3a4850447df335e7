#include <vnGpu/gpualgorithms.h>

#include "arguments.h"
#include "callsites.h"
#include "selection.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Floating results are, to the bit, those of an exchange sort of the window in row order: for each
// place in turn, swap with every later element that is smaller. That sort never moves a NaN and
// does not tell -0 from +0; `TileWindow` and `zeroAtCentre` give its outcome without running it.

using namespace vn::device;

namespace {

constexpr int blockSide = 16;

/// A block's part of the array and the apron around it, as keys in shared memory.
template <class T>
struct Tile {
    Key<T>* cells;
    int pitch;
};

/// Fills the tile whose first cell is (top, left) of the array. Cells outside the array are 0.
template <class T>
VN_DEVICE_FN void loadTile(Tile<T> tile, int height, const T* input, int rows, int cols,
                           std::int64_t top, std::int64_t left) {
    forEachThread([&](Index3 thread) {
        for (int i = int(thread.y); i < height; i += blockSide)
            for (int j = int(thread.x) * laneCount; j < tile.pitch; j += blockSide * laneCount) {
                const std::int64_t row = top + i;
                const std::int64_t col = left + j;
                // The lanes from `begin` to `end` lie inside the array.
                const int begin = int(clampTo<std::int64_t>(-col, 0, laneCount));
                const int end = row < 0 || row >= rows
                                    ? 0
                                    : int(clampTo<std::int64_t>(cols - col, 0, laneCount));
                Lanes<Key<T>> keys;
                if (end - begin == laneCount) {
                    forEachLane(
                        [&](int lane) { keys[lane] = toKey(input[row * cols + col + lane]); });
                } else {
                    forEachLane([&](int lane) { keys[lane] = toKey(T(0)); });
                    for (int lane = begin; lane < end; ++lane)
                        keys[lane] = toKey(input[row * cols + col + lane]);
                }
                forEachLane([&](int lane) { tile.cells[i * tile.pitch + j + lane] = keys[lane]; });
            }
    });
}

/// The `size` x `size` window in the top left corner of a tile.
template <class T>
struct TileWindow {
    template <class Visit>
    VN_DEVICE_FN void operator()(Visit visit) const {
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j)
                visit(i * size + j, [&](int lane) { return key(i, j, lane); });
    }

    /// A NaN that keeps its place before the centre is as good as the lowest value.
    VN_DEVICE_FN Key<T> key(int i, int j, int lane) const {
        const Key<T> cell = tile.cells[i * tile.pitch + j + lane];
        const bool isNaN = std::is_floating_point_v<T> && cell == highestKey<Key<T>>;
        return isNaN && i * size + j < size * size / 2 ? lowestKey<Key<T>> : cell;
    }

    Tile<T> tile;
    int size;
};

/// Returns the zero, -0 or +0, that the exchange sort leaves at the centre of a window whose median
/// is zero.
///
/// Read in row order, each zero joins a queue and each negative number sends the head of that queue
/// to its tail; the zeros end up in the order of the queue. This follows the centre's place in the
/// queue backwards, to the zero that took it.
template <class T>
VN_DEVICE_FN T zeroAtCentre(const TileWindow<T>& window, int lane) {
    int place = window.size * window.size / 2;
    int queued = 0;
    window([&](int, auto keyOf) {
        place -= keyOf(lane) < toKey(-T(0));
        queued += fromKey<T>(keyOf(lane)) == 0;
    });
    for (int i = window.size - 1; i >= 0; --i)
        for (int j = window.size - 1; j >= 0; --j) {
            const T value = fromKey<T>(window.key(i, j, lane));
            if (value < 0)
                place = place + 1 < queued ? place + 1 : 0;
            else if (value == 0 && place == --queued)
                return value;
        }
    return 0;
}

/// Returns the medians of the windows in the top left corner of a tile, around `centres`.
template <class T>
VN_DEVICE_FN Lanes<T> windowMedians(Tile<T> tile, int size, const T* centres, int count) {
    // The narrower the counters, the more lanes share a register. No tile has 2^15 cells a lane.
    using Count = std::conditional_t<sizeof(T) == 1, std::int16_t, Key<T>>;
    const TileWindow<T> window{tile, size};
    const Lanes<Key<T>> keys = size == 3   ? medianBySorting<Key<T>, 9>(TileWindow<T>{tile, 3})
                               : size == 5 ? medianBySorting<Key<T>, 25>(TileWindow<T>{tile, 5})
                                           : medianByCounting<Key<T>, Count>(size * size, window);
    Lanes<T> medians;
    forEachLane([&](int lane) { medians[lane] = fromKey<T>(keys[lane]); });
    if constexpr (std::is_floating_point_v<T>) {
        forEachLane([&](int lane) {
            if (lane < count && centres[lane] != centres[lane])
                medians[lane] = centres[lane];
            else if (medians[lane] == 0)
                medians[lane] = zeroAtCentre(window, lane);
        });
    }
    return medians;
}

} // namespace

/// Needs blocks of 16 x 16 threads, and dynamic shared memory for (16 + 2 * radius)^2 elements.
template <class T>
VN_KERNEL(256)
cuda2DMedianFilter(const T* input, T* output, int rows, int cols, int filterSize) {
    const Block block = thisBlock();
    const int radius = filterSize / 2;
    const Tile<T> tile{static_cast<Key<T>*>(block.shared),
                       (blockSide + laneGroups(2 * radius)) * laneCount};
    const int left = int(block.index.x) * blockSide * laneCount;

    for (std::int64_t top = block.index.y * blockSide; top < rows;
         top += block.grid.y * blockSide) {
        loadTile(tile, blockSide + 2 * radius, input, rows, cols, top - radius, left - radius);
        forEachThread([&](Index3 thread) {
            const int i = int(thread.y);
            const int j = int(thread.x) * laneCount;
            if (i >= rows - top || j >= cols - left)
                return;
            const int line = int(top + i) * cols;
            const int col = left + j;
            const Lanes<T> medians = windowMedians<T>({tile.cells + i * tile.pitch + j, tile.pitch},
                                                      filterSize, input + line + col, cols - col);
            writeLanes(output + line, col, cols, [&](int lane) { return medians[lane]; });
        });
    }
}

namespace vn {
namespace {

/// The launch is refused above 48 KiB, so this also sets the largest filter.
std::size_t sharedBytes(int filterSize, std::int64_t elementBytes) {
    const std::int64_t radius = filterSize / 2;
    const std::int64_t least = 16 * (radius + blockSide) * (radius + blockSide);
    const std::int64_t tile = elementBytes * (blockSide + 2 * radius) * (blockSide + 2 * radius);
    // The driver takes 32 bits, and a request that wrapped could be granted.
    return std::min<std::int64_t>(std::max(least, tile), INT_MAX);
}

} // namespace

template <class T>
void GpuAlgorithms<T>::medianFilter2D(const Element<T>* input, Element<T>* output, int rows,
                                      int cols, int filterSize) {
    using E = Element<T>;
    windowCount({"filterSize", filterSize}, 2);
    const int n = elementCount({{"rows", rows}, {"cols", cols}});
    if (n == 0)
        return;

    const LaunchFrame frame(sites::medianFilter2D);
    const auto in = upload(input, n);
    const auto out = deviceArray<E>(n);
    checkCudaCall(cudaFuncSetCacheConfig(reinterpret_cast<const void*>(&cuda2DMedianFilter<E>),
                                         cudaFuncCachePreferShared),
                  sites::medianCacheConfig);
    const dim3 block(blockSide, blockSide);
    const dim3 grid = launchable(CudaUtils::getGridSize(block, rows, laneGroups(cols)));
    frame.run<cuda2DMedianFilter<E>>({grid, block, sharedBytes(filterSize, sizeof(E))},
                                     in->getData(), out->getData(), rows, cols, filterSize);
    out->copyFrom(output);
}

#define INSTANTIATE(T)                                                                             \
    template void GpuAlgorithms<T>::medianFilter2D(const Element<T>*, Element<T>*, int, int, int);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
