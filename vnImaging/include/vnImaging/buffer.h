#pragma once

#include <vnGpu/element.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace vn {

/// An array in host memory. Copies are deep; a move leaves the source empty.
template <class T>
class Buffer {
public:
    Buffer() = default;

    /// Makes `count` zeros.
    /// @throws std::bad_alloc if `count` is negative.
    explicit Buffer(int count)
        : size(count), data(count < 0 ? throw std::bad_alloc() : new Element<T>[count]()) {}

    Buffer(const Buffer& other) { *this = other; }

    Buffer(Buffer&& other) noexcept { *this = std::move(other); }

    /// Keeps the array where the sizes agree.
    Buffer& operator=(const Buffer& other) {
        if (size != other.size) {
            data.reset(other.size > 0 ? new Element<T>[other.size] : nullptr);
            size = other.size;
        }
        if (this != &other)
            std::copy_n(other.data.get(), size, data.get());
        return *this;
    }

    Buffer& operator=(Buffer&& other) noexcept {
        size = std::exchange(other.size, 0);
        data = std::move(other.data);
        return *this;
    }

    int size = 0;
    std::unique_ptr<Element<T>[]> data;
};

} // namespace vn
