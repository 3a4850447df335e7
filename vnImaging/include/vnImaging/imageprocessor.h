#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/exception.h>
#include <vnImaging/export.h>
#include <vnImaging/geometry.h>
#include <vnImaging/image.h>
#include <vnImaging/imagefilter.h>
#include <vnImaging/imagehistogram.h>

#include <cstdint>
#include <vector>

namespace vn {

enum class ResizeMethod : std::int32_t {
    Auto, ///< `Bicubic` if the target has as many pixels as the source has *elements*, else
          ///< `Nearest`
    Nearest,
    Bilinear,
    Bicubic, ///< Catmull-Rom
};

/// The operations on images of unsigned char, unsigned short, int, long, float or double.
///
/// Arguments are left unchanged. Unless said otherwise, a result has the extents and the order of
/// the (first) image, and an image without elements gives one without, with no device work. An
/// operation that reads plane 0 throws `Exception` for an image that has a width and a height but
/// no plane. A result too large for `Image` throws `std::bad_alloc`.
///
/// Operations marked [device] make the device of `CudaUtils::selectDevice` current; a runtime call
/// that fails in them is reported on the standard error stream and ends the process with status 1.
/// Those marked [Thrust] run on the current device and throw Thrust's exceptions. All others run on
/// the caller's thread.
template <class T>
class VN_IMAGING_API ImageProcessor {
public:
    // Arithmetic. It covers plane 0, element by element as stored, whatever the order; the other
    // planes of the result are 0. Integer types wrap.

    /// Returns `first + second`. [device]
    /// @throws Exception if `second` has fewer elements than `first`.
    static Image<T> sum(const Image<T>& first, const Image<T>& second);

    /// Returns `second - first`: the *first* image is the one subtracted. [device]
    /// @throws Exception if `second` has fewer elements than `first`.
    static Image<T> subtract(const Image<T>& first, const Image<T>& second);

    /// Returns `image - value`. [device]
    static Image<T> subtract(const Image<T>& image, T value);

    /// Returns `image / value`. Integers truncate, and the lowest over -1 is itself. [device]
    /// @throws Exception for an integer division by 0.
    static Image<T> divide(const Image<T>& image, T value);

    // Statistics, over all planes.

    /// Returns the total modulo 2^64, so a negative total wraps. Floating elements are truncated
    /// first, and negative ones and NaN add nothing. [Thrust]
    static unsigned long long sum(const Image<T>& image);

    /// Returns the mean of the elements, or for three channels that of `rgbToGrey`; NaN if there
    /// are none. [Thrust]
    static double mean(const Image<T>& image);

    /// Finds the smallest and the largest element. [Thrust]
    /// @throws std::invalid_argument if there are no elements.
    static void minMax(const Image<T>& image, T* min, T* max);

    /// Returns the elements in ascending order: NaN last, -0 and 0 in any order. [Thrust]
    static Buffer<T> getSortedPixels(const Image<T>& image);

    /// Returns a bin for each whole number from 0 to the largest element. Bin 0 counts all elements
    /// up to 0 and bin k those in (k - 1, k], so a floating element above the last whole number is
    /// not counted. [Thrust]
    /// @throws std::bad_alloc if the largest element plus 1, truncated, is negative or not an
    ///         `int`, or if there is a NaN.
    static ImageHistogram hist(const Image<T>& image);

    /// Counts each element in bin `255 / whiteValue * element`, truncated. Values beyond the range
    /// count in the end bins, and NaN in bin 0. [device]
    /// @throws Exception unless there is exactly one channel.
    static ImageHistogram hist256(const Image<T>& image);

    // Tone. It covers all planes unless said otherwise.

    /// Gives each element the share of all elements that lie in lower bins of `hist`, scaled to
    /// `whiteValue`. Floating elements are truncated to find their bin. Throws as `hist` does.
    /// [device, Thrust]
    static Image<T> equalizeHistogram(const Image<T>& image);

    /// Stretches plane 0 so that `lowLimit` becomes 0 and `highLimit` becomes `whiteValue`, rounds,
    /// adds `outputOffset`, and caps at `outputCap` and `clampLimit`. The other planes are copied.
    /// Floating images get whole numbers too. NaN gives 0, and equal limits give 0 everywhere.
    /// An image with no plane is returned as it is, unless there is a percent.
    ///
    /// A `saturationPercent` above 0, after conversion to `T`, takes the limits from `hist`
    /// instead, to saturate that share at each end. It counts the elements of *all* planes against
    /// the pixel count of one, and throws as `hist` does. [Thrust]
    static Image<T> imadjust(const Image<T>& image, int saturationPercent, int lowLimit,
                             int highLimit, int outputOffset, int outputCap);

    /// Ramps from 0 to `whiteValue` over `window` values, from `level - window / 2` but at least 1.
    /// Floating elements are truncated first, and so give 0 or 1. [device]
    static Image<T> windowLevel(const Image<T>& image, const int& window, const int& level);

    /// Scales by `contrast` around `(whiteValue + 1) / 2`, adds `brightness`, truncates, and clamps
    /// into 0 to `clampLimit`. Floating images get whole numbers too, and NaN gives 0.
    static Image<T> adjustBrightnessContrast(const Image<T>& image, const double& contrast,
                                             const double& brightness);

    /// Truncates each element and multiplies it by `whiteValue`, up to that: all from 1 on become
    /// white. [device]
    static Image<T> compressImage(const Image<T>& image);

    /// Gives `whiteValue` where an element reaches `level`, clamped into 0 to `clampLimit`, and
    /// else 0. A `level` of -1 makes white what lies *above* `thresholdOtsu`, and throws as it
    /// does. [device, for -1]
    static Image<T> threshold(const Image<T>& image, const int& level);

    /// Returns Otsu's level: the last value of the dark class. [device]
    /// @throws Exception unless `T` is unsigned char and there is exactly one channel.
    static T thresholdOtsu(const Image<T>& image);

    // Filters. Weights apply to the lines as they are stored, so on the picture they act transposed
    // in the column orders and mirrored in the flipped ones. An unknown order is read as rows. See
    // `GpuAlgorithms` for their edges, rounding and limits.

    /// Convolves plane 0; the other planes of the result are 0. [device]
    static Image<T> applyFilter(const Image<T>& image, const ImageFilter2D& filter);

    /// Convolves every plane with a `GaussianFilter`. [device]
    /// @throws Exception if `size` is even or below 1.
    static Image<T> gaussianBlur(const Image<T>& image, const int& size, const float& sigma);

    /// Takes medians over plane 0, with 0 outside it; the other planes of the result are 0. A
    /// `size` above 79 (63 for double) fails as in `medianFilter2D`, ending the process. [device]
    /// @throws Exception if `size` is even or below 1.
    static Image<T> medianFilter(const Image<T>& image, const int& size);

    // Channels.

    /// Returns each plane as an image of its own.
    static std::vector<Image<T>> split(const Image<T>& image);

    /// Makes plane c from plane 0 of image c, in the first image's size and order. Positions
    /// that an image lacks are read as in `crop`.
    /// @throws Exception if there are no images.
    static Image<T> merge(const std::vector<Image<T>>& images);

    /// Returns one plane of `0.2989 R + 0.587 G + 0.114 B`, truncated for integers, so that white
    /// does not stay white. With one or two channels, returns plane 0 unchanged.
    static Image<T> rgbToGrey(const Image<T>& image);

    /// Returns three copies of plane 0, always `RowMajor`.
    static Image<T> greyToRGB(const Image<T>& image);

    // Geometry. A negative target width or height throws `std::bad_alloc` where it makes the
    // element count negative, and otherwise `Exception`.

    /// Cuts a region out of every plane. It is *not* clipped: as with `at`, a position outside the
    /// image reads a neighbouring row or plane, or `T(-1)` outside the array. No index wraps.
    static Image<T> crop(const Image<T>& image, Rect region);

    /// Puts a border of `value` around plane 0; the other planes of the result are all `value`.
    /// Infinity becomes the largest finite value. An unknown order is read as rows.
    /// @throws Exception if `pad` is negative or there is no plane.
    static Image<T> padImage(const Image<T>& image, const int& pad, const T& value);

    /// Takes a border off plane 0; the other planes are 0. An unknown order is read as rows.
    /// @throws Exception if `pad` is negative or more than there is, or there is no plane.
    static Image<T> removePadding(const Image<T>& image, const int& pad);

    /// Resamples every plane. Pixel x comes from `x * scale - 0.5`, so even the same size shifts
    /// the picture by half a pixel. Interpolated values are truncated and clamped into 0 to
    /// `clampLimit`, in floating images too; those from 2^31 on, and NaN, give 0.
    ///
    /// With `keepAspectRatio` the height follows from the width, rounded up. An unknown `method`,
    /// or an image with no plane, gives the default-constructed image.
    /// @throws Exception if asked to keep the aspect ratio of an image of width 0.
    static Image<T> resize(const Image<T>& image, const ImageSize& size, ResizeMethod method,
                           bool keepAspectRatio);

    // Contours.

    /// Returns the boundaries, outer ones clockwise, of the 8-connected regions that equal `value`
    /// in plane 0. They are the same in all four orders; an unknown order is read as rows. An image
    /// with no plane has no contours.
    ///
    /// A contour's length is *not* a perimeter. Whenever the walk does not re-enter its start from
    /// below, it goes on, and can repeat the whole contour up to three times, on thick regions too.
    /// A line one pixel thick is walked out and back.
    ///
    /// Expects a mask of two values: the background is 0 for a positive `value` and `whiteValue`
    /// otherwise, and regions that only a third value divides may be missed.
    static std::vector<std::vector<Point2D<int, int>>> traceBoundary(const Image<T>& image,
                                                                     const T& value);

    /// Returns a mask that is `whiteValue` on the contour and wherever a 4-connected fill from its
    /// centroid reaches. The centroid of a concave contour may lie outside it, and then the outside
    /// is filled. `image` gives only the shape. An empty contour fills nothing.
    /// @throws Exception unless there is exactly one channel.
    static Image<T> floodFill(const Image<T>& image, std::vector<Point2D<int, int>> contour);

    /// Draws and fills each contour in turn into one mask, where earlier ones stop later fills.
    /// @throws Exception unless there is exactly one channel.
    static Image<T> floodFill(const Image<T>& image,
                              std::vector<std::vector<Point2D<int, int>>> contours);

private:
    /// Moves a point into a rectangle. Where the bounds cross, the highest wins.
    static void clampPoint(Point2D<int, int>& point, int minX, int maxX, int minY, int maxY);
};

} // namespace vn
