#include "memory.h"
#include "switchboard.h"

#include <vnGpu/platform/host_runtime.h>
#include <vnGpu/platform/lanes.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace vn::host {

struct Event {
    std::optional<std::chrono::steady_clock::time_point> recorded;
};

namespace {

constexpr unsigned maxGridExtent = 65535; // in y and z
constexpr std::size_t maxSharedBytes = 49152;

/// Does the work of the runtime function `name`, unless it is staged to fail, and remembers a
/// failure as the last error.
template <class Work>
cudaError_t call(const char* name, Work work) {
    Switchboard& state = switchboard();
    const bool staged =
        state.failingCall && std::strcmp(state.failingCall, name) == 0 && state.spared-- == 0;
    const cudaError_t error = staged                   ? state.failure
                              : state.deviceCount == 0 ? cudaErrorNoDevice
                                                       : work();
    if (error != cudaSuccess)
        state.lastError = error;
    return error;
}

cudaError_t succeed() {
    return cudaSuccess;
}

/// Does `work` if the device exists.
template <class Work>
cudaError_t callOnDevice(const char* name, int device, Work work) {
    return call(name, [&] {
        if (device < 0 || device >= switchboard().deviceCount)
            return cudaErrorInvalidDevice;
        work();
        return cudaSuccess;
    });
}

cudaDeviceProp propertiesOf(int device) {
    // The memory is a bound on one allocation; the system's allocator has the last word.
    const cudaDeviceProp* staged = switchboard().devices;
    return staged ? staged[device]
                  : cudaDeviceProp{std::size_t(1) << 36, 1024, omp_get_max_threads()};
}

/// Calls `work(offset, bytes)` for the pieces of a byte range, on all cores if it is large.
template <class Work>
cudaError_t inPieces(std::size_t bytes, Work work) {
    constexpr std::size_t pieceBytes = std::size_t(256) << 10;
    const auto pieces = static_cast<std::int64_t>((bytes + pieceBytes - 1) / pieceBytes);
#pragma omp parallel for schedule(static) if (pieces > 1)
    for (std::int64_t piece = 0; piece < pieces; ++piece) {
        const std::size_t offset = piece * pieceBytes;
        work(offset, std::min(pieceBytes, bytes - offset));
    }
    return cudaSuccess;
}

std::int64_t volume(dim3 extent) {
    return std::int64_t{extent.x} * extent.y * extent.z;
}

struct ErrorText {
    const char* name;
    const char* description;
};

ErrorText textOf(cudaError_t error) {
    switch (error) {
    case cudaSuccess:
        return {"cudaSuccess", "no error"};
    case cudaErrorInvalidValue:
        return {"cudaErrorInvalidValue", "invalid argument"};
    case cudaErrorMemoryAllocation:
        return {"cudaErrorMemoryAllocation", "out of memory"};
    case cudaErrorInvalidConfiguration:
        return {"cudaErrorInvalidConfiguration", "invalid configuration argument"};
    case cudaErrorNoDevice:
        return {"cudaErrorNoDevice", "no CUDA-capable device is detected"};
    case cudaErrorInvalidDevice:
        return {"cudaErrorInvalidDevice", "invalid device ordinal"};
    case cudaErrorInvalidResourceHandle:
        return {"cudaErrorInvalidResourceHandle", "invalid resource handle"};
    case cudaErrorLaunchFailure:
        return {"cudaErrorLaunchFailure", "unspecified launch failure"};
    }
    return {"unrecognized error code", "unrecognized error code"};
}

} // namespace

Switchboard& switchboard() {
    thread_local Switchboard state;
    return state;
}

cudaError_t cudaGetLastError() {
    const cudaError_t error = call(__func__, [] { return switchboard().lastError; });
    switchboard().lastError = cudaSuccess;
    return error;
}

cudaError_t cudaPeekAtLastError() {
    return call(__func__, [] { return switchboard().lastError; });
}

const char* cudaGetErrorName(cudaError_t error) {
    return textOf(error).name;
}

const char* cudaGetErrorString(cudaError_t error) {
    return textOf(error).description;
}

cudaError_t cudaGetDeviceCount(int* count) {
    return callOnDevice(__func__, 0, [&] { *count = switchboard().deviceCount; });
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* properties, int device) {
    return callOnDevice(__func__, device, [&] { *properties = propertiesOf(device); });
}

cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attribute, int device) {
    return callOnDevice(__func__, device, [&] {
        const cudaDeviceProp properties = propertiesOf(device);
        *value = attribute == cudaDevAttrMaxThreadsPerBlock ? properties.maxThreadsPerBlock
                                                            : properties.multiProcessorCount;
    });
}

cudaError_t cudaSetDevice(int device) {
    return callOnDevice(__func__, device, [&] { switchboard().currentDevice = device; });
}

cudaError_t cudaDeviceSynchronize() {
    return call(__func__, succeed);
}

cudaError_t cudaMalloc(void** memory, std::size_t bytes) {
    return call(__func__, [&] {
        *memory = nullptr;
        if (bytes == 0)
            return cudaSuccess;
        if (bytes <= propertiesOf(switchboard().currentDevice).totalGlobalMem)
            *memory = allocate(bytes);
        if (!*memory)
            return cudaErrorMemoryAllocation;
        device::poison(*memory, bytes);
        ++switchboard().liveAllocations;
        return cudaSuccess;
    });
}

cudaError_t cudaFree(void* memory) {
    return call(__func__, [&] {
        if (memory) {
            --switchboard().liveAllocations;
            release(memory);
        }
        return cudaSuccess;
    });
}

cudaError_t cudaMemset(void* memory, int value, std::size_t bytes) {
    return call(__func__, [&] {
        return inPieces(bytes, [&](std::size_t offset, std::size_t count) {
            std::memset(static_cast<char*>(memory) + offset, value, count);
        });
    });
}

cudaError_t cudaMemcpy(void* to, const void* from, std::size_t bytes, cudaMemcpyKind) {
    return call(__func__, [&] {
        if (bytes > 0 && (!to || !from))
            return cudaErrorInvalidValue;
        return inPieces(bytes, [&](std::size_t offset, std::size_t count) {
            std::memcpy(static_cast<char*>(to) + offset, static_cast<const char*>(from) + offset,
                        count);
        });
    });
}

cudaError_t cudaEventCreate(cudaEvent_t* event) {
    return call(__func__, [&] {
        *event = new (std::nothrow) Event;
        if (!*event)
            return cudaErrorMemoryAllocation;
        ++switchboard().liveEvents;
        return cudaSuccess;
    });
}

cudaError_t cudaEventDestroy(cudaEvent_t event) {
    return call(__func__, [&] {
        --switchboard().liveEvents;
        delete event;
        return cudaSuccess;
    });
}

cudaError_t cudaEventRecord(cudaEvent_t event) {
    return call(__func__, [&] {
        event->recorded = std::chrono::steady_clock::now();
        return cudaSuccess;
    });
}

cudaError_t cudaEventSynchronize(cudaEvent_t) {
    return call(__func__, succeed);
}

cudaError_t cudaEventElapsedTime(float* ms, cudaEvent_t start, cudaEvent_t stop) {
    return call(__func__, [&] {
        if (!start->recorded || !stop->recorded)
            return cudaErrorInvalidResourceHandle;
        *ms = std::chrono::duration<float, std::milli>(*stop->recorded - *start->recorded).count();
        return cudaSuccess;
    });
}

cudaError_t cudaFuncSetCacheConfig(const void*, cudaFuncCache) {
    return call(__func__, succeed);
}

void launchGrid(dim3 grid, dim3 block, std::size_t sharedBytes,
                const std::function<void(const device::Block&)>& runBlock) {
    call(__func__, [&] {
        switchboard().lastLaunch = {grid, block, sharedBytes};
        const int maxThreads = propertiesOf(switchboard().currentDevice).maxThreadsPerBlock;
        if (grid.y > maxGridExtent || grid.z > maxGridExtent || volume(grid) == 0 ||
            volume(block) == 0 || volume(block) > maxThreads)
            return cudaErrorInvalidConfiguration;
        if (sharedBytes > maxSharedBytes)
            return cudaErrorInvalidValue;

        const std::int64_t blocks = volume(grid);
        const std::size_t blockBytes = sharedBytes * device::laneCount;
        int starved = 0;
#pragma omp parallel if (blocks > 1) reduction(| : starved)
        {
            const std::unique_ptr<char[]> shared(new (std::nothrow) char[blockBytes]);
            starved = !shared;
#pragma omp for schedule(static) nowait
            for (std::int64_t i = 0; i < blocks; ++i) {
                if (starved)
                    continue;
                device::poison(shared.get(), blockBytes);
                const std::int64_t row = i / grid.x;
                runBlock({{unsigned(i % grid.x), unsigned(row % grid.y), unsigned(row / grid.y)},
                          {block.x, block.y, block.z},
                          {grid.x, grid.y, grid.z},
                          shared.get()});
            }
        }
        return starved ? cudaErrorMemoryAllocation : cudaSuccess;
    });
}

} // namespace vn::host
