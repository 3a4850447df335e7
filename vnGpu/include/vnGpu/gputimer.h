#pragma once

#include <vnGpu/export.h>
#include <vnGpu/platform/types.h>

#include <memory>

namespace vn {

/// A stopwatch for work on the default stream, made of two events.
///
/// Copies share one pair of events, which the last of them destroys. Failing to create or destroy
/// an event is reported on the standard error stream and ends the process with status 1.
class VN_GPU_API GpuTimer {
public:
    GpuTimer();
    GpuTimer(const GpuTimer& other);
    GpuTimer& operator=(const GpuTimer& other);
    ~GpuTimer();

    void startTimer() const;
    void stopTimer() const;

    /// Waits for the stop event and returns the milliseconds from start to stop. Returns NaN unless
    /// the timer was started and then stopped.
    float elapsed() const;

    cudaEvent_t _start = nullptr;
    cudaEvent_t _stop = nullptr;

private:
    std::shared_ptr<void> _eventOwner;
};

} // namespace vn
