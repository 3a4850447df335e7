#include <vnGpu/platform/kernel.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "../planes.h"
#include "callsites.h"

#include <cstdint>

using namespace vn::device;

VN_KERNEL(1024)
generateLookupTable(int* table, int size, int level, int window) {
    const int top = size - 1;
    const std::int64_t lower = larger<std::int64_t>(1, std::int64_t{level} - window / 2);
    const std::int64_t upper = smaller<std::int64_t>(lower + window, top) - 1;
    forEachIndex(size, [&](int i) {
        if (i < lower)
            table[i] = 0;
        else if (i > upper)
            table[i] = top;
        else
            table[i] = static_cast<int>(int(i - lower) * (static_cast<double>(top) / window));
    });
}

template <class T>
VN_KERNEL(32)
applyLookupTable(const int* table, const T* input, T* output, int tableSize, int n) {
    const int top = tableSize - 1;
    forEachIndex(n, [&](int i) {
        const int value = saturateTo<int>(input[i]);
        output[i] = static_cast<T>(value > top ? top : table[larger(value, 0)]);
    });
}

namespace vn {

template <class T>
Image<T> ImageProcessor<T>::windowLevel(const Image<T>& image, const int& window,
                                        const int& level) {
    using E = Element<T>;
    constexpr int tableSize = static_cast<int>(whiteValue<T>) + 1;
    Image<T> result = blankLike<T>(image);
    if (image.size == 0)
        return result;

    const LaunchFrame frame(sites::windowLevel);
    const auto table = deviceArray<int>(tableSize);
    const int threads = frame.maxThreadsPerBlock();
    launch<generateLookupTable>({dim3(CudaUtils::divUp(tableSize, threads)), dim3(threads)},
                                table->getData(), tableSize, level, window);
    frame.wait(sites::windowLevelTable);

    const auto in = upload(image.data.get(), image.size);
    const auto out = deviceArray<E>(image.size);
    frame.run<applyLookupTable<E>>(frame.stridingShape(), table->getData(), in->getData(),
                                   out->getData(), tableSize, image.size);
    out->copyFrom(result.data.get());
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::windowLevel(const Image<T>&, const int&, const int&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
