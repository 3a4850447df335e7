#pragma once

// Makes the runtime of this build callable, under CUDA's names, from the namespace vn.

#include <vnGpu/platform/config.h>

#if VN_DEVICE_CUDA
#include <cuda_runtime.h>
#else
#include <vnGpu/platform/host_runtime.h>
namespace vn {
using namespace host;
}
#endif
