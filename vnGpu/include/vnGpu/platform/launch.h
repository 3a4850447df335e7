#pragma once

#include <vnGpu/platform/cpu.h>
#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/runtime.h>
#include <vnGpu/platform/types.h>

#include <cstddef>

namespace vn::device {

struct LaunchShape {
    dim3 grid;
    dim3 block;
    std::size_t sharedBytes = 0;
};

/// Launches a kernel on the default stream. A refusal becomes the runtime's last error.
/// Defined for the compiler of this build's device only.
template <auto kernel, class... Args>
void launch(const LaunchShape& shape, Args... args);

#if !VN_DEVICE_CUDA && !defined(__CUDACC__)

template <auto kernel, class... Args>
void launch(const LaunchShape& shape, Args... args) {
    host::launchGrid(shape.grid, shape.block, shape.sharedBytes, [&](const Block& block) {
        runningBlock = block;
        cpu::vectorised([&] { kernel(args...); });
    });
}

#elif VN_DEVICE_CUDA && defined(__CUDACC__)

template <auto kernel, class... Args>
void launch(const LaunchShape& shape, Args... args) {
    kernel<<<shape.grid, shape.block, shape.sharedBytes>>>(args...);
}

#endif

} // namespace vn::device
