#pragma once

#include <vnGpu/export.h>
#include <vnGpu/platform/types.h>

namespace vn::CudaUtils {

/// Returns the device with the most global memory, the lowest ordinal among equals, or 0 where
/// there are fewer than two devices. Does not make it current.
VN_GPU_API int selectDevice();

/// Returns `(a + b - 1) / b` without overflow: `a / b` rounded up for `a >= 0`. Needs `b >= 1`.
VN_GPU_API int divUp(int a, int b);

/// Returns the smallest power of two not below `x`; 0 for 0 and for `x` above 2^31.
VN_GPU_API unsigned nextPow2(unsigned x);

/// Returns the grid of blocks that covers an array: x counts columns and y counts rows.
VN_GPU_API dim3 getGridSize(dim3 block, int rows, int cols);

} // namespace vn::CudaUtils
