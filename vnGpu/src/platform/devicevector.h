#pragma once

// Thrust's vector on this build's device. Failures are Thrust's exceptions, never a report.

#include <vnGpu/platform/runtime.h>

#include <thrust/device_malloc_allocator.h>
#include <thrust/device_ptr.h>
#include <thrust/device_vector.h>
#include <thrust/system/detail/bad_alloc.h>

#include <cstddef>

namespace vn {

#if VN_DEVICE_CUDA

template <class T>
using DeviceVector = thrust::device_vector<T>;

template <class T>
DeviceVector<T> toDevice(const T* values, int count) {
    return {values, values + count};
}

#else

/// Takes Thrust's memory from the host device, as on a GPU it comes from the runtime.
template <class T>
struct HostDeviceAllocator : thrust::device_malloc_allocator<T> {
    template <class Other>
    struct rebind {
        using other = HostDeviceAllocator<Other>;
    };

    thrust::device_ptr<T> allocate(std::size_t count) {
        void* memory = nullptr;
        if (cudaMalloc(&memory, count * sizeof(T)) != cudaSuccess)
            throw thrust::system::detail::bad_alloc(cudaGetErrorString(cudaGetLastError()));
        return thrust::device_ptr<T>(static_cast<T*>(memory));
    }

    void deallocate(thrust::device_ptr<T> memory, std::size_t) { cudaFree(memory.get()); }
};

template <class T>
using DeviceVector = thrust::device_vector<T, HostDeviceAllocator<T>>;

template <class T>
DeviceVector<T> toDevice(const T* values, int count) {
    const thrust::device_ptr<const T> first(values); // so that all cores share the copying
    return {first, first + count};
}

#endif

} // namespace vn
