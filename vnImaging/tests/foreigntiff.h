#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vn {

using TiffFile = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// A file as other programs write them.
struct ForeignTiff {
    int bits = 16;
    int samples = 1;
    const char* mode = "wl";
    int compression = COMPRESSION_NONE;
    int rowsPerStrip = 1000;
    int planes = PLANARCONFIG_CONTIG;
    bool tiled = false;
    int greyScale = PHOTOMETRIC_MINISBLACK;

    static constexpr int width = 32, height = 21;

    static int sample(int x, int y, int c) { return (x * 1031 + y * 257 + c * 7001) & 0xFFFF; }

    std::string write(const std::string& path = "foreign.tif") const {
        const TiffFile file(TIFFOpen(path.c_str(), mode), TIFFClose);
        const std::pair<ttag_t, int> fields[] = {
            {TIFFTAG_IMAGEWIDTH, width},
            {TIFFTAG_IMAGELENGTH, height},
            {TIFFTAG_BITSPERSAMPLE, bits},
            {TIFFTAG_SAMPLESPERPIXEL, samples},
            {TIFFTAG_COMPRESSION, compression},
            {TIFFTAG_PLANARCONFIG, planes},
            {TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : greyScale}};
        for (const auto& [tag, value] : fields)
            TIFFSetField(file.get(), tag, value);
        std::vector<std::uint16_t> words(width * 32 * 8);
        if (tiled) {
            TIFFSetField(file.get(), TIFFTAG_TILEWIDTH, width);
            TIFFSetField(file.get(), TIFFTAG_TILELENGTH, 32);
            TIFFWriteTile(file.get(), words.data(), 0, 0, 0, 0);
            return path;
        }
        TIFFSetField(file.get(), TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        const int perLine = planes == PLANARCONFIG_SEPARATE ? 1 : samples;
        for (std::uint16_t plane = 0; plane < samples / perLine; ++plane)
            for (int y = 0; y < height; ++y) {
                for (int i = 0; i < width * perLine; ++i)
                    words[i] = std::uint16_t(sample(i / perLine, y, plane + i % perLine));
                std::vector<std::uint8_t> bytes(words.begin(), words.end());
                TIFFWriteScanline(file.get(),
                                  bits == 8 ? bytes.data() : static_cast<void*>(words.data()), y,
                                  plane);
            }
        return path;
    }
};

} // namespace vn
