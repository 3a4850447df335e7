#include "inputfile.h"

#include <vnImaging/tiff.h>

template <class Reader>
static void tryToRead(Reader reader, const std::string& path) {
    try {
        reader(path);
    } catch (const vn::Exception&) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = inputFile(data, size);
    tryToRead(vn::TiffImporter::readTiff8, path);
    tryToRead(vn::TiffImporter::readTiff16, path);
    return 0;
}
