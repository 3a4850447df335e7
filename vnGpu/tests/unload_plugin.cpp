#include <vnGpu/gpualgorithms.h>

#include <vector>

extern "C" VN_EXPORT int runOperation() {
    std::vector<int> values(1 << 16, 3);
    vn::GpuAlgorithms<int>::multiplyScalarAndClamp(values.data(), values.data(), 1 << 16, 2, 9);
    return values.back();
}
