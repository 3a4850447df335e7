#pragma once

#include <vnImaging/buffer.h>
#include <vnImaging/export.h>
#include <vnImaging/image.h>

#include <cstdint>
#include <memory>

namespace vn {

/// The filter that a map corrects for. Any other code means `Filter590`.
enum class CorrectionMapFilter : std::int32_t { Filter590, Filter610, Filter630, Filter650 };

/// Reads the variable "CorrMap_<filter>_<first>x<second>", such as CorrMap_630_1024x768, from a MAT
/// file. The image is `ColumnMajor`; its *height*, width and channels are the variable's first,
/// second and third extent, so `at(x, y, c)` is row y, column x of the matrix. Returns an empty
/// pointer where `Mat::readMatFile` does.
VN_IMAGING_API std::unique_ptr<Image<double>> loadCorrectionMap(const char* path,
                                                                const CorrectionMapFilter& filter,
                                                                const int& first,
                                                                const int& second);

namespace Mat {

/// Reads a real numeric variable of up to three dimensions, compressed or not, as doubles in the
/// file's order, and stores its extents; a missing one is 1.
///
/// For a file that cannot be read, or a variable that is missing, damaged or of another kind,
/// returns an empty pointer and leaves the extents alone.
///
/// In a level 5 file (MATLAB's -v6 and -v7), other variables are skipped by their length, and
/// memory follows the bytes that are really there, once inflated. A compressed variable counts only
/// if its checksum holds. Uncompressed numbers have none, so damage to them goes unnoticed.
///
/// Versions 4 and 7.3 go to matio: read only files that you trust. In version 7.3, plain damage as
/// well as malice can crash HDF5 or give a wrong map, and a file can point at another.
VN_IMAGING_API std::unique_ptr<Buffer<double>>
readMatFile(const char* path, const char* name, int* extent0, int* extent1, int* extent2);

} // namespace Mat
} // namespace vn
