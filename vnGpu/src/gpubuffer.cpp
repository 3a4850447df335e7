#include <vnGpu/gpubuffer.h>

#include "callsites.h"

#include <cmath>
#include <cstddef>

namespace vn {
namespace {

template <class T>
cudaError_t cudaAlloc(T*& ptr, std::size_t count) {
    void* memory = nullptr;
    const cudaError_t error = cudaMalloc(&memory, count * sizeof(T));
    ptr = static_cast<T*>(memory);
    return error;
}

/// Returns an `int` with the low byte of `value` truncated, for values of any size.
int fillByte(double value) {
    return std::isfinite(value) ? static_cast<int>(std::fmod(value, 256)) : 0;
}

} // namespace

template <class T>
GpuBuffer<T>::GpuBuffer(int size) : _size(size) {
    checkCudaCall(cudaAlloc(_data, size), sites::allocate);
}

template <class T>
GpuBuffer<T>::~GpuBuffer() {
    if (_data)
        checkCudaCall(cudaFree(_data), sites::release);
}

template <class T>
std::unique_ptr<GpuBuffer<T>> GpuBuffer<T>::create(int size, T initialValue) {
    auto ptr = std::make_unique<GpuBuffer>(size);
    const auto value = static_cast<Element<T>>(initialValue);
    if (value != Element<T>(-1))
        checkCudaCall(cudaMemset(ptr->getData(), fillByte(value), size * sizeof value),
                      sites::fill);
    return ptr;
}

template <class T>
void GpuBuffer<T>::copyTo(const Element<T>* src) {
    checkCudaCall(cudaMemcpy(_data, src, _size * sizeof *src, cudaMemcpyHostToDevice),
                  sites::copyTo);
}

template <class T>
void GpuBuffer<T>::copyFrom(Element<T>* dst) {
    checkCudaCall(cudaMemcpy(dst, _data, _size * sizeof *dst, cudaMemcpyDeviceToHost),
                  sites::copyFrom);
}

template <class T>
Element<T>* GpuBuffer<T>::getData() const {
    return _data;
}

#define INSTANTIATE(T) template class GpuBuffer<T>;
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
