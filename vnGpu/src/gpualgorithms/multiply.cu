#include <vnGpu/gpualgorithms.h>
#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/numeric.h>

#include "callsites.h"

#include <climits>
#include <cstdint>

using namespace vn::device;

namespace {

/// Multiplies as 32-bit integers, saturating. Products of 8 and 16 bits are always exact.
template <class T>
VN_DEVICE_FN auto integerProduct(T a, T b) {
    if constexpr (sizeof(T) < 4) {
        using Product = std::conditional_t<std::is_signed_v<T>, int, unsigned>;
        return Product(a) * Product(b);
    } else {
        const std::int64_t exact = std::int64_t{saturateTo<int>(a)} * saturateTo<int>(b);
        return int(clampTo<std::int64_t>(exact, INT_MIN, INT_MAX));
    }
}

} // namespace

template <class T>
VN_KERNEL(32)
cudaScalarMultiplyClamp(const T* input, T* output, int n, T scalar, T maxValue) {
    using Product = decltype(integerProduct(scalar, scalar));
    const Product limit = saturateTo<Product>(maxValue);
    forEachIndex(n, [&](int i) {
        const Product product = integerProduct(input[i], scalar);
        output[i] = product > limit ? maxValue : static_cast<T>(product);
    });
}

namespace vn {

template <class T>
void GpuAlgorithms<T>::multiplyScalarAndClamp(const Element<T>* input, Element<T>* output, int n,
                                              T scalar, T maxValue) {
    using E = Element<T>;
    if (n == 0)
        return;

    const LaunchFrame frame(sites::multiplyScalarAndClamp);
    const auto in = upload(input, n);
    const auto out = deviceArray<E>(n);
    frame.run<cudaScalarMultiplyClamp<E>>(frame.stridingShape(), in->getData(), out->getData(), n,
                                          static_cast<E>(scalar), static_cast<E>(maxValue));
    out->copyFrom(output);
}

#define INSTANTIATE(T)                                                                             \
    template void GpuAlgorithms<T>::multiplyScalarAndClamp(const Element<T>*, Element<T>*, int, T, \
                                                           T);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
