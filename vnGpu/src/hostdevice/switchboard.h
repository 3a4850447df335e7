#pragma once

#include <vnGpu/platform/host_runtime.h>
#include <vnGpu/platform/launch.h>

namespace vn::host {

/// The host device's state for one thread. Tests set it to stage a machine or a failure, and read
/// it to see what the libraries did.
struct Switchboard {
    /// The machine's devices; null for the one that the host really has.
    const cudaDeviceProp* devices = nullptr;
    int deviceCount = 1;

    /// The runtime function, by name, whose call fails with `failure` once `spared` have passed.
    const char* failingCall = nullptr;
    int spared = 0;
    cudaError_t failure = cudaErrorLaunchFailure;

    int currentDevice = 0;
    cudaError_t lastError = cudaSuccess;

    int liveAllocations = 0;
    int liveEvents = 0;
    device::LaunchShape lastLaunch;
};

VN_GPU_API Switchboard& switchboard();

} // namespace vn::host
