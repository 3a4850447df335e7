#pragma once

#include <vnGpu/element.h>
#include <vnGpu/export.h>

namespace vn {

/// Operations on row-major host arrays that run on the device.
///
/// `T` is char, unsigned char, short, unsigned short, int, long, float or double. `input` and
/// `output` may be the same array, and an extent of 0 does nothing.
///
/// All but `minMax` make the device of `CudaUtils::selectDevice` current and leave it so. In those,
/// a runtime call that fails is reported on the standard error stream and ends the process with
/// status 1.
///
/// The filters throw `std::invalid_argument`, before any device work, for a window size that is
/// even or below 1, a negative extent, and an array or window whose element count is not an `int`.
template <class T>
class VN_GPU_API GpuAlgorithms {
public:
    /// Applies `kernelSize` x `kernelSize` weights, unflipped, repeating the edge rows and columns.
    ///
    /// Sums are single precision for every type. Integer results are truncated and saturate at
    /// 32 bits (at 0 for unsigned types), then *wrap* into 8 or 16 bits: an unsigned char sum of
    /// 300 is stored as 44.
    ///
    /// Only an average saturates to the range of 8 or 16 bits instead: no weight is negative, and
    /// they add up to at most 1, plus a float's epsilon for each weight.
    static void convolve2D(const Element<T>* input, Element<T>* output, int rows, int cols,
                           const float* kernel, int kernelSize);

    /// Takes the median of each square window. Positions outside the array count as 0.
    ///
    /// A NaN stays where it is. Around it, NaNs that precede the centre of the window, row by row,
    /// count as smallest and the others as largest.
    ///
    /// A block's tile must fit in 48 KiB of shared memory: a `filterSize` above 79 (63 for double)
    /// fails to launch and ends the process.
    static void medianFilter2D(const Element<T>* input, Element<T>* output, int rows, int cols,
                               int filterSize);

    /// Takes the median of each cubic window, repeating the faces of the volume. Element
    /// (row, col, slice) lies at `(slice * rows + row) * cols + col`. NaN counts as largest.
    static void medianFilter3D(const Element<T>* input, Element<T>* output, int rows, int cols,
                               int slices, int filterSize);

    /// Finds the smallest and the largest element, on the current device. With NaN in the data,
    /// each result is some element of it.
    /// @throws std::invalid_argument if `n` is below 1.
    /// @throws Thrust's exceptions if the device fails.
    static void minMax(const Element<T>* data, int n, T* min, T* max);

    /// Multiplies by `scalar` and gives `maxValue` wherever the product exceeds it.
    ///
    /// The arithmetic is *integer* for every type: floating elements, `scalar` and the limit are
    /// truncated first, and the product saturates at 32 bits. There is no lower bound, so a
    /// negative product wraps into char or short. A negative `n` fails to allocate and ends the
    /// process.
    static void multiplyScalarAndClamp(const Element<T>* input, Element<T>* output, int n, T scalar,
                                       T maxValue);
};

} // namespace vn
