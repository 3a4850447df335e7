#include "files.h"
#include "foreigntiff.h"
#include "images.h"

#include <vnImaging/tiff.h>

#include <cstdint>
#include <memory>

#if defined(__linux__)
#include <csignal>
#include <sys/resource.h>
#endif

namespace vn {
namespace {

/// Writes a 16-bit grey file of one strip that claims a size, whatever `data` holds.
std::string claiming(std::uint32_t width, std::uint32_t height, std::uint32_t compression,
                     const std::string& data) {
    std::string bytes("II*\0\x08\0\0\0\x07\0", 10);
    const auto put = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += char(value >> 8 * i);
    };
    const std::uint32_t fields[][2] = {{256, width},
                                       {257, height},
                                       {258, 16},
                                       {259, compression},
                                       {262, 1},
                                       {273, 98},
                                       {279, std::uint32_t(data.size())}};
    for (const auto& [tag, value] : fields) {
        put(tag | TIFF_LONG << 16);
        put(1);
        put(value);
    }
    put(0);
    writeFile("claim.tif", bytes + data);
    return "claim.tif";
}

using Tiff = FileTest;

TEST_F(Tiff, ReadsWhatOthersWrite) {
    for (const char* mode : {"wl", "wb", "w8"})
        for (const int compression :
             {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS})
            for (const int rowsPerStrip : {4, 1000})
                for (const int planes : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
                    for (const int samples : {1, 3})
                        EXPECT_IMAGE(TiffImporter::readTiff16(ForeignTiff{
                                         16, samples, mode, compression, rowsPerStrip, planes}
                                                                  .write()),
                                     drawn<Word>({ForeignTiff::width, ForeignTiff::height, samples},
                                                 ForeignTiff::sample));
                    EXPECT_IMAGE(
                        TiffImporter::readTiff8(
                            ForeignTiff{8, 1, mode, compression, rowsPerStrip, planes}.write()),
                        drawn<Byte>({ForeignTiff::width, ForeignTiff::height},
                                    ForeignTiff::sample));
                }
}

TEST_F(Tiff, TakesWhiteIsZeroAsStored) {
    const Shape s{ForeignTiff::width, ForeignTiff::height};
    ForeignTiff file;
    file.greyScale = PHOTOMETRIC_MINISWHITE;
    EXPECT_IMAGE(TiffImporter::readTiff16(file.write()), drawn<Word>(s, ForeignTiff::sample));
    file.bits = 8;
    EXPECT_IMAGE(TiffImporter::readTiff8(file.write()), drawn<Byte>(s, ForeignTiff::sample));
}

TEST_F(Tiff, RefusesOtherLayouts) {
    const char* not8 = "Input image is not an 8 bit grayscale image.";
    const char* not16 = "Input image is not an 16 bit grayscale image.";
    const struct {
        int bits, samples, planes;
        const char* message;
    } cases[] = {{8, 3, PLANARCONFIG_CONTIG, not16},
                 {8, 2, PLANARCONFIG_CONTIG, not16},
                 {4, 2, PLANARCONFIG_CONTIG, not16},
                 {8, 3, PLANARCONFIG_SEPARATE, not16},
                 {16, 4, PLANARCONFIG_CONTIG, "Invalid channel depth: 4"},
                 {16, 2, PLANARCONFIG_SEPARATE, "Invalid channel depth: 2"},
                 {32, 1, PLANARCONFIG_CONTIG, "Invalid channel depth: 2"}};
    for (const auto& test : cases) {
        ForeignTiff file{test.bits, test.samples};
        file.planes = test.planes;
        EXPECT_THROW_TEXT(TiffImporter::readTiff16(file.write()), Exception, test.message);
        EXPECT_THROW_TEXT(TiffImporter::readTiff8(file.write()), Exception, not8);
    }
    EXPECT_THROW_TEXT(TiffImporter::readTiff16(ForeignTiff{8}.write()), Exception, not16);
    EXPECT_THROW_TEXT(TiffImporter::readTiff8(ForeignTiff{16}.write()), Exception, not8);
}

TEST_F(Tiff, RefusesWhatItCannotRead) {
    EXPECT_THROW_TEXT(TiffImporter::readTiff8(""), Exception, "Given TIFF path is not valid.");
    writeFile("text.tif", "not a picture");
    for (const std::string path : {"none.tif", "text.tif"})
        EXPECT_THROW_TEXT(TiffImporter::readTiff16(path), FileNotFoundException,
                          "Could not find file: " + path);

    ForeignTiff tiled;
    tiled.tiled = true;
    EXPECT_REFUSED(TiffImporter::readTiff16(tiled.write()), "row 0 of TIFF file: foreign.tif");

    const std::string twoPackedRows = "\x03"
                                      "abcd"
                                      "\x03"
                                      "efgh";
    EXPECT_EQ(TiffImporter::readTiff16(claiming(2, 2, COMPRESSION_PACKBITS, twoPackedRows)).size,
              4);
    EXPECT_REFUSED(TiffImporter::readTiff16(claiming(2, 3, COMPRESSION_PACKBITS, twoPackedRows)),
                   "row 2 of");
    EXPECT_REFUSED(TiffImporter::readTiff16(claiming(100, 100, COMPRESSION_NONE, "cut short")),
                   "row 0 of");
    EXPECT_REFUSED(TiffImporter::readTiff16(claiming(65536, 65536, COMPRESSION_LZW, "x")),
                   "too large");
    EXPECT_REFUSED(TiffImporter::readTiff16(claiming(1u << 31, 1, COMPRESSION_LZW, "x")),
                   "too large");
    EXPECT_REFUSED(TiffImporter::readTiff16(claiming(1u << 30, 1, COMPRESSION_LZW, "x")),
                   "too large");
    EXPECT_THROW(TiffImporter::readTiff16(claiming(0, 1, COMPRESSION_NONE, "x")), Exception);
}

TEST_F(Tiff, RefusesRowsThatLibtiffWouldMakeUp) {
    // Overwrites the value of a field in the directory.
    const auto withField = [](std::string bytes, int tag, int value) {
        const int directory = Byte(bytes[4]) | Byte(bytes[5]) << 8;
        for (int entry = directory + 2;; entry += 12)
            if ((Byte(bytes[entry]) | Byte(bytes[entry + 1]) << 8) == tag) {
                writeFile("altered.tif",
                          bytes.replace(entry + 8, 2, {char(value), char(value >> 8)}));
                return "altered.tif";
            }
    };
    const std::string jpeg = contentsOf(ForeignTiff{8, 1, "wl", COMPRESSION_JPEG}.write());
    EXPECT_EQ(TiffImporter::readTiff8("foreign.tif").width, ForeignTiff::width);
    EXPECT_REFUSED(TiffImporter::readTiff8(withField(jpeg, TIFFTAG_IMAGEWIDTH, 64)), "row 0 of");
    EXPECT_REFUSED(TiffImporter::readTiff8(withField(jpeg, TIFFTAG_STRIPBYTECOUNTS, 60)), "row ");

    const std::string plain = contentsOf(ForeignTiff{8}.write());
    EXPECT_REFUSED(TiffImporter::readTiff8(withField(plain, TIFFTAG_STRIPOFFSETS, 0)), "row 0 of");
}

TEST_F(Tiff, WritesEveryOrderByPosition) {
    std::string path = "out.tif";
    for (const Shape s : inEveryOrder({{7, 4, 1}, {3, 5, 3}})) {
        const Image<Word> words = mixedImage<Word>(s);
        TiffExporter::writeTiff(path, words);
        EXPECT_IMAGE(TiffImporter::readTiff16(path),
                     drawn<Word>({s.width, s.height, s.channels},
                                 [&](int x, int y, int c) { return words.at(x, y, c); }));
    }
    const Image<Byte> grey = mixedImage<Byte>({7, 4});
    TiffExporter::writeTiff(path, grey);
    EXPECT_IMAGE(TiffImporter::readTiff8(path), grey);
}

TEST_F(Tiff, WritesOneUncompressedStrip) {
    std::string path = "colour";
    TiffExporter::writeTiff(path, imageOf<Byte>({1, 2, 3}, {'R', 'r', 'G', 'g', 'B', 'b'}));
    EXPECT_EQ(path, "colour.tif");
    EXPECT_EQ(contentsOf(path).substr(8, 6), "RGBrgb");

    const TiffFile file(TIFFOpen(path.c_str(), "r"), TIFFClose);
    EXPECT_EQ(TIFFNumberOfStrips(file.get()), 1u);
    const std::pair<ttag_t, int> fields[] = {{TIFFTAG_BITSPERSAMPLE, 8},
                                             {TIFFTAG_SAMPLESPERPIXEL, 3},
                                             {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB},
                                             {TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT}};
    for (const auto& [tag, expected] : fields) {
        std::uint16_t value = 0;
        TIFFGetField(file.get(), tag, &value);
        EXPECT_EQ(value, expected) << tag;
    }

    path = "./flat";
    TiffExporter::writeTiff(path, imageOf<Byte>({5, 0}));
    EXPECT_GT(contentsOf("flat").size(), 8u); // a directory follows the file's header
}

TEST_F(Tiff, ReportsWhatItCannotWrite) {
    const auto write = [](std::string path, Shape s) {
        TiffExporter::writeTiff(path, imageOf<Word>(s));
    };
    EXPECT_THROW_TEXT(write("", {1, 1}), Exception, "Output tiff path is not valid.");
    EXPECT_THROW_TEXT(write("no/out", {1, 1}), Exception,
                      "Error openning tif file for writing: no/out.tif");

    EXPECT_REFUSED(write("out.tif", {0, 1}), "row 0 of TIFF file: out.tif");

    writeFile("old.tif", "precious");
    EXPECT_THROW_TEXT(write("old.tif", {1, 1, 2}), Exception, "Invalid channel depth: 2");
    EXPECT_EQ(contentsOf("old.tif"), "precious");
}

#if defined(__linux__)

TEST_F(Tiff, ReportsAFullDisk) {
    const auto writeWithRoomFor = [](rlim_t bytes, Shape s) {
        rlimit previous;
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::shared_ptr<void> restore(nullptr,
                                            [&](void*) { setrlimit(RLIMIT_FSIZE, &previous); });
        std::string path = "full.tif";
        TiffExporter::writeTiff(path, imageOf<Byte>(s));
    };
    EXPECT_REFUSED(writeWithRoomFor(100, {50, 50}), "full.tif");  // for the pixels
    EXPECT_REFUSED(writeWithRoomFor(2520, {50, 50}), "full.tif"); // for the directory
}

TEST_F(Tiff, FillsNoMemoryForAHugeClaim) {
    const long before = peakKibibytes();
    for (const int compression :
         {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS, COMPRESSION_ADOBE_DEFLATE}) {
        EXPECT_THROW(TiffImporter::readTiff16(claiming(25000, 25000, compression, "\x80x")),
                     Exception);
        EXPECT_THROW(TiffImporter::readTiff16(claiming(625000000, 1, compression, "\x80x")),
                     Exception);
    }
    EXPECT_LT(peakKibibytes() - before, 600000); // of 1.2 GB; a sanitizer takes its eighth
}

#endif

} // namespace
} // namespace vn
