#pragma once

// Changes of bit depth. Each converts every element, and keeps the extents and the order.

#include <vnImaging/export.h>
#include <vnImaging/image.h>

namespace vn {

/// Multiplies by 257, so that white stays white.
VN_IMAGING_API Image<unsigned short> convertTo16Bit(const Image<unsigned char>& image);

/// Keeps the low 16 bits: values outside the range wrap.
VN_IMAGING_API Image<unsigned short> convertTo16Bit(const Image<long>& image);

/// Multiplies by 65535, truncates and keeps the low 16 bits: values outside 0 to 1 wrap.
/// NaN and products beyond 64 bits give 0.
VN_IMAGING_API Image<unsigned short> convertTo16Bit(const Image<double>& image);

/// Gives `(value - 128) / 256`, and at least 0: half a step is subtracted, not added, so that
/// 383 gives 0 and 32768 gives 127.
VN_IMAGING_API Image<unsigned char> convertTo8Bit(const Image<unsigned short>& image);

/// Gives `value / 256`, clamped into 0 to 255.
VN_IMAGING_API Image<unsigned char> convertTo8Bit(const Image<long>& image);

} // namespace vn
