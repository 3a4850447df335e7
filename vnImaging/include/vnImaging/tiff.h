#pragma once

// TIFF files, through libtiff, which also prints its own messages on the standard error stream.

#include <vnImaging/exception.h>
#include <vnImaging/export.h>
#include <vnImaging/image.h>

#include <string>

namespace vn {

/// Reads the first picture of a file into a `RowMajor` image. It may be compressed, but not tiled.
/// Samples are taken as they are stored, whatever their format or photometric interpretation, and
/// damage that libtiff does not notice is not noticed.
///
/// The readers throw `FileNotFoundException` for a file that libtiff cannot open, be it missing or
/// no TIFF file, and `Exception` for an empty path, another depth or sample count, a picture too
/// large for `Image`, or a row that cannot be read. Callers match on the messages, so their
/// spelling stays as it is.
class VN_IMAGING_API TiffImporter {
public:
    /// Reads one or three samples of 16 bits, interleaved or in separate planes.
    static Image<unsigned short> readTiff16(const std::string& path);

    /// Reads one sample of 8 bits.
    static Image<unsigned char> readTiff8(const std::string& path);

    TiffImporter& operator=(const TiffImporter&);
};

/// Writes an image of any order as an uncompressed grey or RGB file.
///
/// If `path` has no dot anywhere, its directories included, ".tif" is appended to it. The writers
/// throw `Exception` if it is empty, if there are not 1 or 3 channels (an existing file is then
/// left as it is), or if the file cannot be written.
class VN_IMAGING_API TiffExporter {
public:
    static void writeTiff(std::string& path, const Image<unsigned char>& image);
    static void writeTiff(std::string& path, const Image<unsigned short>& image);

    TiffExporter& operator=(const TiffExporter&);
};

} // namespace vn
