#pragma once

#include <cstdint>
#include <type_traits>

namespace vn {

/// What an array of element type `T` is made of: `T` itself, except that `long` elements are
/// 32 bits on every platform. Where `long` is wider, a `long` argument is cut to its low 32 bits.
template <class T>
using Element = std::conditional_t<std::is_same_v<T, long> && sizeof(long) != 4, std::int32_t, T>;

} // namespace vn

/// Expands `X(T)` for each element type of vnImaging.
#define VN_FOR_EACH_IMAGE_TYPE(X)                                                                  \
    X(unsigned char) X(unsigned short) X(int) X(long) X(float) X(double)

/// Expands `X(T)` for each element type of vnGpu.
#define VN_FOR_EACH_GPU_TYPE(X) X(char) X(short) VN_FOR_EACH_IMAGE_TYPE(X)
