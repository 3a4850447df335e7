#pragma once

// The runtime's types that appear in vnGpu's interface: `vn::dim3` and `vn::cudaEvent_t`.

#include <vnGpu/platform/config.h>

#if VN_DEVICE_CUDA

#include <cuda_runtime_api.h>

namespace vn {
using ::cudaEvent_t;
using ::dim3;
} // namespace vn

#else

namespace vn {

struct dim3 {
    constexpr dim3(unsigned xExtent = 1, unsigned yExtent = 1, unsigned zExtent = 1)
        : x(xExtent), y(yExtent), z(zExtent) {}

    unsigned x, y, z;
};

namespace host {
struct Event;
}
using cudaEvent_t = host::Event*;

} // namespace vn

#endif
