#pragma once

// What vnGpu's failure reports say. The files and lines are fixed identifiers that callers match
// on, not positions in this source.

#include "launchframe.h"

namespace vn::sites {

inline constexpr char timerFile[] = "vnGpu/src/gputimer";
inline constexpr CallSite createStart{"cudaEventCreate(&_start)", timerFile, 8};
inline constexpr CallSite createStop{"cudaEventCreate(&_stop)", timerFile, 9};
inline constexpr CallSite destroyStart{"cudaEventDestroy(_start)", timerFile, 14};
inline constexpr CallSite destroyStop{"cudaEventDestroy(_stop)", timerFile, 15};

inline constexpr char bufferFile[] = "vnGpu/src/gpubuffer";
inline constexpr CallSite fill{
    "cudaMemset(ptr->getData(), static_cast<int>(initialValue), size*sizeof(T))", bufferFile, 17};
inline constexpr CallSite release{"cudaFree(_data)", bufferFile, 27};
inline constexpr CallSite copyTo{"cudaMemcpy(_data, src, sizeof(T)*_size, cudaMemcpyHostToDevice)",
                                 bufferFile, 35};
inline constexpr CallSite copyFrom{
    "cudaMemcpy(dst, _data, sizeof(T)*_size, cudaMemcpyDeviceToHost)", bufferFile, 41};
inline constexpr CallSite allocate{"cudaAlloc(_data, size)", bufferFile, 54};

inline constexpr char algorithmsFile[] = "vnGpu/src/gpualgorithms";
inline constexpr OperationSites convolve2D{algorithmsFile, 89, {121, 122}};
inline constexpr OperationSites medianFilter2D{
    algorithmsFile, 137, {168, 167, WaitOrder::PeekFirst}};
inline constexpr CallSite medianCacheConfig{
    "cudaFuncSetCacheConfig(cuda2DMedianFilter<T>, cudaFuncCachePreferShared)", algorithmsFile,
    155};
inline constexpr OperationSites medianFilter3D{algorithmsFile, 180, {198, 199}};
inline constexpr OperationSites multiplyScalarAndClamp{algorithmsFile, 210, {237, 238}};

} // namespace vn::sites
