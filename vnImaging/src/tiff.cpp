#include <vnImaging/tiff.h>

#include "planes.h"

#include <tiffio.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vn {
namespace {

using TiffFile = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// Sets the flag `madeUp` on the warnings after which libtiff's JPEG decoders go on to deliver rows
/// that the file does not hold. Leaves the printing to libtiff.
int noteMadeUpRows(TIFF*, void* madeUp, const char*, const char* format, va_list arguments) {
    char text[128];
    va_list copy;
    va_copy(copy, arguments);
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    for (const char* sign : {"Premature end", "premature end", "bad Huffman code",
                             "bad arithmetic code", "instead of RST", "Improper JPEG strip"})
        if (std::strstr(text, sign))
            *static_cast<bool*>(madeUp) = true;
    return 0;
}

void checkChannelDepth(std::int64_t channels) {
    if (channels != 1 && channels != 3)
        throw Exception("Invalid channel depth: " + std::to_string(channels));
}

/// The first picture of an open file.
class Reader {
public:
    explicit Reader(const std::string& path) : _path(path) {
        if (path.empty())
            throw Exception("Given TIFF path is not valid.");
        const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(
            TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
        if (!options)
            throw std::bad_alloc();
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), noteMadeUpRows, &_madeUp);
        _file.reset(TIFFOpenExt(path.c_str(), "r", options.get()));
        if (!_file)
            throw FileNotFoundException(path);
        width = field<std::uint32_t>(TIFFTAG_IMAGEWIDTH);
        height = field<std::uint32_t>(TIFFTAG_IMAGELENGTH);
        bits = field<std::uint16_t>(TIFFTAG_BITSPERSAMPLE);
        samples = field<std::uint16_t>(TIFFTAG_SAMPLESPERPIXEL);
        separate = field<std::uint16_t>(TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
        lineBytes = TIFFScanlineSize(_file.get());
        if (width == 0)
            throw Exception("TIFF image has a width of 0: " + path);
    }

    /// Reads the picture, once its scan lines are known to hold `width` pixels of `T`.
    template <class T>
    Image<T> read() {
        // Some decoders clear a whole line before they find that its data is missing.
        const std::int64_t fileBytes = TIFFGetSizeProc(_file.get())(TIFFClientdata(_file.get()));
        const bool lineIsCredible = lineBytes <= (64 << 20) + 1024 * fileBytes;
        if (width > INT_MAX || height > INT_MAX || width * height > INT_MAX / samples ||
            !lineIsCredible)
            throw Exception("TIFF image is too large: " + _path);
        // Nothing is cleared beforehand, so a file that only claims to be huge touches no memory.
        Image<T> image = blankImage<T>(width, height, samples, DataOrder::RowMajor);
        const auto rowOf = [&](int y, int c) { return &image.data[image.elementIndex(0, y, c)]; };

        if (separate || samples == 1) {
            for (int c = 0; c < samples; ++c)
                for (int y = 0; y < image.height; ++y)
                    readLine(rowOf(y, c), y, c);
            return image;
        }
        const Buffer<T> line = blankBuffer<T>(image.width * samples);
        for (int y = 0; y < image.height; ++y) {
            readLine(line.data.get(), y, 0);
            for (int c = 0; c < samples; ++c) {
                T* row = rowOf(y, c);
                for (int x = 0; x < image.width; ++x)
                    row[x] = line.data[x * samples + c];
            }
        }
        return image;
    }

    std::int64_t width;
    std::int64_t height;
    std::int64_t lineBytes;
    int bits;
    int samples;
    bool separate;

private:
    template <class Value>
    Value field(ttag_t tag) const {
        Value value = 0;
        TIFFGetFieldDefaulted(_file.get(), tag, &value);
        return value;
    }

    void readLine(void* line, int y, int c) {
        TIFF* file = _file.get();
        const auto sample = static_cast<std::uint16_t>(c);
        // For a strip that was never written, libtiff would read the file's header.
        const bool written = TIFFGetStrileOffset(file, TIFFComputeStrip(file, y, sample)) != 0;
        if (!written || TIFFReadScanline(file, line, y, sample) < 0 || _madeUp)
            throw Exception("Could not read row " + toString(y) + " of TIFF file: " + _path);
    }

    std::string _path;
    bool _madeUp = false;
    TiffFile _file{nullptr, TIFFClose};
};

template <class T>
void write(std::string& path, const Image<T>& image) {
    if (path.empty())
        throw Exception("Output tiff path is not valid.");
    if (path.find('.') == std::string::npos)
        path += ".tif";
    checkChannelDepth(image.channels);
    const TiffFile file(TIFFOpen(path.c_str(), "w"), TIFFClose);
    if (!file)
        throw Exception("Error openning tif file for writing: " + path);

    TIFFSetField(file.get(), TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(file.get(), TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(file.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(file.get(), TIFFTAG_SAMPLESPERPIXEL, image.channels);
    TIFFSetField(file.get(), TIFFTAG_BITSPERSAMPLE, int{8 * sizeof(T)});
    TIFFSetField(file.get(), TIFFTAG_PHOTOMETRIC,
                 image.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(file.get(), TIFFTAG_ROWSPERSTRIP, image.height);
    TIFFSetField(file.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

    std::vector<T> line(image.height > 0 ? image.width * image.channels : 0);
    for (int y = 0; y < image.height; ++y) {
        interleaveRow(image, y, image.channels, line.data());
        if (TIFFWriteScanline(file.get(), line.data(), y, 0) < 0)
            throw Exception("Could not write row " + toString(y) + " of TIFF file: " + path);
    }
    // Closing would flush too, but tells nobody how it went.
    if (!TIFFFlush(file.get()))
        throw Exception("Could not finish writing TIFF file: " + path);
}

} // namespace

TiffImporter& TiffImporter::operator=(const TiffImporter&) = default;
TiffExporter& TiffExporter::operator=(const TiffExporter&) = default;

Image<unsigned short> TiffImporter::readTiff16(const std::string& path) {
    Reader file(path);
    const char* const wrongKind = "Input image is not an 16 bit grayscale image.";
    if (file.lineBytes % (2 * file.width) != 0)
        throw Exception(wrongKind);
    const std::int64_t lineSamples = file.lineBytes / (2 * file.width);
    checkChannelDepth(lineSamples);
    if (file.bits != 16 || lineSamples != (file.separate ? 1 : file.samples))
        throw Exception(wrongKind);
    checkChannelDepth(file.samples);
    return file.read<unsigned short>();
}

Image<unsigned char> TiffImporter::readTiff8(const std::string& path) {
    Reader file(path);
    if (file.lineBytes != file.width || file.bits != 8 || file.samples != 1)
        throw Exception("Input image is not an 8 bit grayscale image.");
    return file.read<unsigned char>();
}

void TiffExporter::writeTiff(std::string& path, const Image<unsigned char>& image) {
    write(path, image);
}

void TiffExporter::writeTiff(std::string& path, const Image<unsigned short>& image) {
    write(path, image);
}

} // namespace vn
