// Writes a small TIFF file of each kind into the directory that it is given.

#include "foreigntiff.h"

#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    int count = 0;
    for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE,
                                  COMPRESSION_PACKBITS, COMPRESSION_ZSTD, COMPRESSION_LZMA})
        for (const vn::ForeignTiff& file :
             {vn::ForeignTiff{8, 1, "wl", compression},
              vn::ForeignTiff{16, 1, "w8", compression, 4},
              vn::ForeignTiff{16, 3, "wb", compression},
              vn::ForeignTiff{16, 3, "wl", compression, 8, PLANARCONFIG_SEPARATE}})
            file.write(std::string(argv[1]) + "/seed" + std::to_string(count++));
    vn::ForeignTiff{8, 1, "wl", COMPRESSION_JPEG, 8}.write(std::string(argv[1]) + "/jpeg");
}
