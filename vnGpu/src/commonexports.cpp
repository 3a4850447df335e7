// Compiled into both libraries: each exports its own copy of these.

#include <vnGpu/export.h>
#include <vnGpu/gputimer.h>

extern "C" {
/// Tells NVIDIA's driver to run the process on the discrete GPU of a machine that has two.
VN_EXPORT int NvOptimusEnablementCuda = 1;
}

vn::GpuTimer& vn::GpuTimer::operator=(const GpuTimer&) = default;
