#pragma once

#include <vnGpu/element.h>
#include <vnGpu/export.h>

#include <memory>

namespace vn {

/// Owns one array on the current device.
///
/// `T` is char, unsigned char, short, unsigned short, int, long, float or double. A runtime call
/// that fails, such as the allocation of a negative size, is reported on the standard error stream
/// and ends the process with status 1.
template <class T>
class VN_GPU_API GpuBuffer {
public:
    /// Allocates `size` elements and leaves them uninitialised.
    explicit GpuBuffer(int size);
    ~GpuBuffer();

    GpuBuffer(const GpuBuffer&) = delete;
    GpuBuffer& operator=(const GpuBuffer&) = delete;

    /// Allocates `size` elements and sets every *byte* to the low byte of `initialValue`,
    /// truncated to an integer: 0 gives zeros, but 1 gives an `int` of 0x01010101.
    /// `T(-1)` leaves the array uninitialised.
    static std::unique_ptr<GpuBuffer> create(int size, T initialValue);

    /// Uploads: copies the whole array from the host *to* the buffer.
    void copyTo(const Element<T>* src);

    /// Downloads: copies the whole array *from* the buffer to the host.
    void copyFrom(Element<T>* dst);

    /// Returns the device address of the array; null for a buffer of no elements.
    Element<T>* getData() const;

    Element<T>* _data = nullptr;
    int _size;
};

} // namespace vn
