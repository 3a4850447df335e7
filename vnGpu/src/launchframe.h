#pragma once

// What every launcher of both libraries does around its kernel. Each library has its own copy.

#include <vnGpu/cudautils.h>
#include <vnGpu/gpubuffer.h>
#include <vnGpu/platform/launch.h>
#include <vnGpu/platform/runtime.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace vn {

/// Reports a failed runtime call on the standard error stream and ends the process.
inline void checkCudaCall(cudaError_t error, const char* call, const char* file, int line) {
    if (error == cudaSuccess)
        return;
    std::cerr << "CUDA error at: " << file << ":" << std::to_string(line) << std::endl;
    std::cerr << cudaGetErrorName(error) << " " << cudaGetErrorString(error) << " " << call
              << std::endl;
    std::exit(1);
}

/// How a failure report names one checked call.
struct CallSite {
    const char* call;
    const char* file;
    int line;
};

inline void checkCudaCall(cudaError_t error, const CallSite& site) {
    checkCudaCall(error, site.call, site.file, site.line);
}

/// The order of a wait's two checks, which decides the report of a failure that both would see.
enum class WaitOrder { SynchronizeFirst, LastErrorFirst, PeekFirst };

/// The lines that waiting for the device reports.
struct WaitSites {
    int synchronize;
    int lastError;
    WaitOrder order = WaitOrder::SynchronizeFirst;
};

/// The lines that an operation reports: for choosing its device, and for waiting for its kernel.
struct OperationSites {
    const char* file;
    int setDevice;
    WaitSites wait;
};

/// Returns as much of a grid as can be launched. Kernels stride over the rest.
inline dim3 launchable(dim3 grid) {
    constexpr unsigned limit = 65535;
    return {grid.x, std::min(grid.y, limit), std::min(grid.z, limit)};
}

/// Returns a device array with undefined contents.
template <class T>
std::unique_ptr<GpuBuffer<T>> deviceArray(int count) {
    return std::make_unique<GpuBuffer<T>>(count);
}

/// Returns a device copy of a host array.
template <class T>
std::unique_ptr<GpuBuffer<T>> upload(const T* values, int count) {
    auto buffer = deviceArray<T>(count);
    buffer->copyTo(values);
    return buffer;
}

/// One operation's use of the device. Construct it before any device memory is allocated.
class LaunchFrame {
public:
    /// Makes the selected device current, and leaves it so.
    explicit LaunchFrame(const OperationSites& sites)
        : _sites(sites), _device(CudaUtils::selectDevice()) {
        checkCudaCall(cudaSetDevice(_device), "cudaSetDevice(device)", sites.file, sites.setDevice);
    }

    int maxThreadsPerBlock() const { return attribute(cudaDevAttrMaxThreadsPerBlock); }

    /// A thread for each element of an array, in the largest square blocks.
    device::LaunchShape squareShape(int rows, int cols) const {
        const dim3 block(blockSide(), blockSide());
        return {launchable(CudaUtils::getGridSize(block, rows, cols)), block};
    }

    /// Enough threads to keep the device busy, for a kernel that strides over its elements.
    device::LaunchShape stridingShape() const {
        return {dim3(32 * attribute(cudaDevAttrMultiProcessorCount)), dim3(blockSide())};
    }

    /// Launches a kernel and waits for it.
    template <auto kernel, class... Args>
    void run(const device::LaunchShape& shape, Args... args) const {
        device::launch<kernel>(shape, args...);
        wait(_sites.wait);
    }

    /// Waits for the device, and ends the process if anything before has failed.
    void wait(const WaitSites& lines) const {
        const auto check = [&](cudaError_t error, const char* call, int line) {
            checkCudaCall(error, call, _sites.file, line);
        };
        if (lines.order == WaitOrder::PeekFirst)
            check(cudaPeekAtLastError(), "cudaPeekAtLastError()", lines.lastError);
        if (lines.order == WaitOrder::LastErrorFirst)
            check(cudaGetLastError(), "cudaGetLastError()", lines.lastError);
        check(cudaDeviceSynchronize(), "cudaDeviceSynchronize()", lines.synchronize);
        if (lines.order == WaitOrder::SynchronizeFirst)
            check(cudaGetLastError(), "cudaGetLastError()", lines.lastError);
    }

private:
    // A failed query gives a usable shape and stays pending, so the next wait reports it.
    int attribute(cudaDeviceAttr which) const {
        int value = 0;
        return cudaDeviceGetAttribute(&value, which, _device) == cudaSuccess ? value : 1;
    }

    unsigned blockSide() const { return static_cast<unsigned>(std::sqrt(maxThreadsPerBlock())); }

    OperationSites _sites;
    int _device;
};

} // namespace vn
