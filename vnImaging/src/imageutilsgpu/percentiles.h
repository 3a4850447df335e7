#pragma once

#include <vnImaging/image.h>

namespace vn {

struct InputLimits {
    int low;
    int high;
};

/// Returns the first bins of `hist` that have `percent`, and all but `percent`, of one plane's
/// pixel count below them.
template <class T>
InputLimits percentileLimits(const Image<T>& image, int percent);

} // namespace vn
