#include <vnGpu/cudautils.h>
#include <vnGpu/platform/runtime.h>

#include <cstddef>
#include <cstdint>

namespace vn::CudaUtils {

int selectDevice() {
    int count = 0;
    if (cudaGetDeviceCount(&count) != cudaSuccess || count < 2)
        return 0;

    int best = 0;
    std::size_t largest = 0;
    for (int device = 0; device < count; ++device) {
        cudaDeviceProp properties{};
        cudaGetDeviceProperties(&properties, device);
        if (properties.totalGlobalMem > largest) {
            largest = properties.totalGlobalMem;
            best = device;
        }
    }
    return best;
}

int divUp(int a, int b) {
    return static_cast<int>((std::int64_t{a} + b - 1) / b);
}

unsigned nextPow2(unsigned x) {
    unsigned bits = x - 1;
    for (int shift = 1; shift < 32; shift *= 2)
        bits |= bits >> shift;
    return bits + 1;
}

dim3 getGridSize(dim3 block, int rows, int cols) {
    return dim3(divUp(cols, static_cast<int>(block.x)), divUp(rows, static_cast<int>(block.y)));
}

} // namespace vn::CudaUtils
