#pragma once

#include <cstddef>

namespace vn::host {

/// Returns uninitialised memory, or null if there is none.
void* allocate(std::size_t bytes);

/// Takes back what `allocate` returned, on any thread.
void release(void* memory);

} // namespace vn::host
