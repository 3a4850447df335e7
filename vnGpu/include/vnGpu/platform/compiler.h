#pragma once

// How each compiler spells what kernels and fast loops need.

#if defined(__CUDACC__)
#define VN_KERNEL(maxThreads) __global__ void __launch_bounds__(maxThreads)
#define VN_DEVICE_FN __device__ __forceinline__
#define VN_HOST_DEVICE_FN __host__ __device__ __forceinline__
#define VN_SHARED __shared__
#else
#define VN_KERNEL(maxThreads) void
#define VN_DEVICE_FN inline
#define VN_HOST_DEVICE_FN inline
#define VN_SHARED
#endif

/// Promises that no other pointer reaches the same memory.
#define VN_RESTRICT __restrict
