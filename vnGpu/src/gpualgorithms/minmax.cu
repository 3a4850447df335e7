#include <vnGpu/gpualgorithms.h>
#include <vnGpu/platform/numeric.h>

#include "arguments.h"
#include "platform/devicevector.h"

#include <thrust/transform_reduce.h>

template <class T>
struct minmax_pair {
    T minimum;
    T maximum;
};

template <class T>
struct minmax_unary_op {
    VN_HOST_DEVICE_FN minmax_pair<T> operator()(const T& x) const { return {x, x}; }
};

template <class T>
struct minmax_binary_op {
    VN_HOST_DEVICE_FN minmax_pair<T> operator()(const minmax_pair<T>& x,
                                                const minmax_pair<T>& y) const {
        return {vn::device::smaller(x.minimum, y.minimum),
                vn::device::larger(x.maximum, y.maximum)};
    }
};

namespace vn {

template <class T>
void GpuAlgorithms<T>::minMax(const Element<T>* data, int n, T* min, T* max) {
    using E = Element<T>;
    if (n < 1)
        throw std::invalid_argument("Extremes need an element: " + Argument{"n", n}.text());

    const DeviceVector<E> values = toDevice(data, n);
    const minmax_unary_op<E> toPair;
    const minmax_pair<E> extremes = thrust::transform_reduce(
        values.begin(), values.end(), toPair, toPair(data[0]), minmax_binary_op<E>());
    *min = extremes.minimum;
    *max = extremes.maximum;
}

#define INSTANTIATE(T) template void GpuAlgorithms<T>::minMax(const Element<T>*, int, T*, T*);
VN_FOR_EACH_GPU_TYPE(INSTANTIATE)

} // namespace vn
