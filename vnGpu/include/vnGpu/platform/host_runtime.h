#pragma once

// The host device's runtime: the few CUDA calls that the libraries make, refusing what a GPU
// refuses with the same codes. It has a namespace of its own, so that a process may hold the real
// runtime too. All work is done by the time a call returns.

#include <vnGpu/export.h>
#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/types.h>

#include <cstddef>
#include <functional>

namespace vn::host {

enum cudaError_t {
    cudaSuccess = 0,
    cudaErrorInvalidValue = 1,
    cudaErrorMemoryAllocation = 2,
    cudaErrorInvalidConfiguration = 9,
    cudaErrorNoDevice = 100,
    cudaErrorInvalidDevice = 101,
    cudaErrorInvalidResourceHandle = 400,
    cudaErrorLaunchFailure = 719,
};

enum cudaDeviceAttr { cudaDevAttrMaxThreadsPerBlock, cudaDevAttrMultiProcessorCount };
enum cudaFuncCache { cudaFuncCachePreferShared };
enum cudaMemcpyKind { cudaMemcpyHostToDevice, cudaMemcpyDeviceToHost };

struct cudaDeviceProp {
    std::size_t totalGlobalMem;
    int maxThreadsPerBlock;
    int multiProcessorCount;
};

VN_GPU_API cudaError_t cudaGetLastError();
VN_GPU_API cudaError_t cudaPeekAtLastError();
VN_GPU_API const char* cudaGetErrorName(cudaError_t error);
VN_GPU_API const char* cudaGetErrorString(cudaError_t error);

VN_GPU_API cudaError_t cudaGetDeviceCount(int* count);
VN_GPU_API cudaError_t cudaGetDeviceProperties(cudaDeviceProp* properties, int device);
VN_GPU_API cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attribute, int device);
VN_GPU_API cudaError_t cudaSetDevice(int device);
VN_GPU_API cudaError_t cudaDeviceSynchronize();

VN_GPU_API cudaError_t cudaMalloc(void** memory, std::size_t bytes);
VN_GPU_API cudaError_t cudaFree(void* memory);
VN_GPU_API cudaError_t cudaMemset(void* memory, int value, std::size_t bytes);
VN_GPU_API cudaError_t cudaMemcpy(void* to, const void* from, std::size_t bytes, cudaMemcpyKind);

VN_GPU_API cudaError_t cudaEventCreate(cudaEvent_t* event);
VN_GPU_API cudaError_t cudaEventDestroy(cudaEvent_t event);
VN_GPU_API cudaError_t cudaEventRecord(cudaEvent_t event);
VN_GPU_API cudaError_t cudaEventSynchronize(cudaEvent_t event);
VN_GPU_API cudaError_t cudaEventElapsedTime(float* ms, cudaEvent_t start, cudaEvent_t stop);

VN_GPU_API cudaError_t cudaFuncSetCacheConfig(const void* kernel, cudaFuncCache);

/// Calls `runBlock` for each block of a grid, on all cores. A refusal becomes the last error.
/// A block stands for `laneCount` blocks of a GPU, and gets the shared memory of that many.
VN_GPU_API void launchGrid(dim3 grid, dim3 block, std::size_t sharedBytes,
                           const std::function<void(const device::Block&)>& runBlock);

} // namespace vn::host
