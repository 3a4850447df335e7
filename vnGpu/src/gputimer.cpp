#include <vnGpu/gputimer.h>

#include "callsites.h"

#include <limits>

namespace vn {

GpuTimer::GpuTimer() {
    checkCudaCall(cudaEventCreate(&_start), sites::createStart);
    checkCudaCall(cudaEventCreate(&_stop), sites::createStop);
    _eventOwner.reset(_start, [start = _start, stop = _stop](void*) {
        checkCudaCall(cudaEventDestroy(start), sites::destroyStart);
        checkCudaCall(cudaEventDestroy(stop), sites::destroyStop);
    });
}

GpuTimer::GpuTimer(const GpuTimer&) = default;

GpuTimer::~GpuTimer() = default;

void GpuTimer::startTimer() const {
    cudaEventRecord(_start);
}

void GpuTimer::stopTimer() const {
    cudaEventRecord(_stop);
}

float GpuTimer::elapsed() const {
    constexpr float noTime = std::numeric_limits<float>::quiet_NaN();
    float milliseconds = 0;
    if (cudaEventSynchronize(_stop) != cudaSuccess ||
        cudaEventElapsedTime(&milliseconds, _start, _stop) != cudaSuccess) {
        cudaGetLastError(); // left pending, it would end the next operation
        return noTime;
    }
    return milliseconds < 0 ? noTime : milliseconds;
}

} // namespace vn
