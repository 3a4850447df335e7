#pragma once

// The primitives that kernels are written in. Under nvcc each is the plain CUDA idiom. On the host
// device a kernel is called once for each *block*, and each primitive is a loop over its threads.
//
// Code outside the `forEach` primitives must therefore be the same for all threads of a block, and
// what threads hand to each other goes through shared memory.

#include <vnGpu/platform/compiler.h>
#include <vnGpu/platform/config.h>
#include <vnGpu/platform/numeric.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vn::device {

struct Index3 {
    unsigned x, y, z;
};

/// A block and its place in the launch.
struct Block {
    Index3 index; ///< in the grid
    Index3 size;  ///< in threads
    Index3 grid;  ///< in blocks
    void* shared; ///< its dynamic shared memory
};

#if defined(__CUDACC__)

inline constexpr bool hostShortcuts = false;

VN_DEVICE_FN Block thisBlock() {
    extern __shared__ __align__(8) unsigned char my_smem[];
    return {{blockIdx.x, blockIdx.y, blockIdx.z},
            {blockDim.x, blockDim.y, blockDim.z},
            {gridDim.x, gridDim.y, gridDim.z},
            my_smem};
}

/// One phase of a block: runs `body(Index3 thread)` for each of its threads, then a barrier.
template <class Body>
VN_DEVICE_FN void forEachThread(Body body) {
    body(Index3{threadIdx.x, threadIdx.y, threadIdx.z});
    __syncthreads();
}

/// Adds 1 to a counter in shared memory.
VN_DEVICE_FN void incrementShared(int& counter) {
    atomicAdd(&counter, 1);
}

/// Static shared memory, declared as `VN_SHARED SharedArray<T, size> name;`.
template <class T, int size>
struct SharedArray {
    T values[size];
};

// The system call behind a device's `assert`, which itself has no say in file and line.
extern "C" __device__ void __assertfail(const char*, const char*, unsigned, const char*, size_t);

VN_DEVICE_FN void failAssertion(const char* text, const char* file, int line, const char* kernel) {
    __assertfail(text, file, line, kernel, sizeof(char));
}

#else

inline constexpr bool hostShortcuts = VN_HOST_SHORTCUTS && !VN_DEVICE_CUDA;

/// Fills fresh memory where the short cuts are off, so that reading it shows in the results.
inline void poison(void* memory, std::size_t bytes) {
    if constexpr (!hostShortcuts)
        std::memset(memory, 0xA5, bytes);
}

inline thread_local Block runningBlock{};

inline Block thisBlock() {
    return runningBlock;
}

template <class Body>
void forEachThread(Body body) {
    const Index3 size = runningBlock.size;
    // Running backwards exposes a kernel that relies on the order of its threads.
    const auto nth = [](unsigned i, unsigned count) { return hostShortcuts ? i : count - 1 - i; };
    for (unsigned z = 0; z < size.z; ++z)
        for (unsigned y = 0; y < size.y; ++y)
            for (unsigned x = 0; x < size.x; ++x)
                body(Index3{nth(x, size.x), nth(y, size.y), nth(z, size.z)});
}

inline void incrementShared(int& counter) {
    ++counter;
}

template <class T, int size>
struct SharedArray {
    SharedArray() { poison(values, sizeof values); }

    T values[size];
};

inline void failAssertion(const char* text, const char* file, int line, const char* kernel) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s` failed.\n", file, line, kernel, text);
    std::abort();
}

#endif

/// An assertion that holds in release builds too, reported with a fixed file and line.
#define VN_KERNEL_ASSERT(condition, file, line)                                                    \
    ((condition) ? void() : ::vn::device::failAssertion(#condition, file, line, __func__))

/// A phase that runs `body(int i)` once for each `i` below `n`, shared out over a grid in x and y.
template <class Body>
VN_DEVICE_FN void forEachIndex(int n, Body body) {
    using Wide = std::int64_t;
    const Block block = thisBlock();
    if constexpr (hostShortcuts) {
        const Wide run = n / (Wide(block.grid.x) * block.grid.y) + 1;
        const Wide begin = (Wide(block.index.y) * block.grid.x + block.index.x) * run;
        const Wide end = smaller<Wide>(begin + run, n);
        for (int i = int(smaller(begin, end)); i < int(end); ++i)
            body(i);
    } else {
        const Wide width = Wide(block.grid.x) * block.size.x;
        const Wide stride = width * block.grid.y * block.size.y;
        forEachThread([&](Index3 thread) {
            const Wide x = Wide(block.index.x) * block.size.x + thread.x;
            const Wide y = block.index.y * block.size.y + thread.y;
            for (Wide i = y * width + x; i < n; i += stride)
                body(int(i));
        });
    }
}

/// A phase that runs `body(int x, int y, int z)` once for each position in a box. The grid must
/// cover x. It strides over y and z, where a grid cannot have more than 65535 blocks.
template <class Body>
VN_DEVICE_FN void forEachPosition(unsigned sizeX, unsigned sizeY, unsigned sizeZ, Body body) {
    const Block block = thisBlock();
    forEachThread([&](Index3 thread) {
        const unsigned x = block.index.x * block.size.x + thread.x;
        if (x >= sizeX)
            return;
        const unsigned firstY = block.index.y * block.size.y + thread.y;
        const unsigned firstZ = block.index.z * block.size.z + thread.z;
        for (unsigned z = firstZ; z < sizeZ; z += block.grid.z * block.size.z)
            for (unsigned y = firstY; y < sizeY; y += block.grid.y * block.size.y)
                body(int(x), int(y), int(z));
    });
}

} // namespace vn::device
