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
/// file. The image is `ColumnMajor`; its width, height and channels are the variable's first,
/// second and third extent. Returns an empty pointer where `Mat::readMatFile` does.
VN_IMAGING_API std::unique_ptr<Image<double>> loadCorrectionMap(const char* path,
                                                                const CorrectionMapFilter& filter,
                                                                const int& first,
                                                                const int& second);

namespace Mat {

/// Reads a real numeric variable of up to three dimensions, compressed or not, as doubles in the
/// file's order, and stores its extents; a missing one is 1.
///
/// For a missing or damaged file, a missing variable or one of another kind, returns an empty
/// pointer and leaves the extents alone.
///
/// Read only files that you trust. matio, and HDF5 for version 7.3, parse the rest of the file, and
/// one that is crafted against them can crash the process or point at another file.
VN_IMAGING_API std::unique_ptr<Buffer<double>>
readMatFile(const char* path, const char* name, int* extent0, int* extent1, int* extent2);

} // namespace Mat
} // namespace vn
