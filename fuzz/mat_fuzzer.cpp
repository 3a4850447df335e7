#include "inputfile.h"

#include <vnImaging/correctionmap.h>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Only level 5 is ours to read.
    if (size < 128 ||
        (std::memcmp(data + 124, "\0\1IM", 4) != 0 && std::memcmp(data + 124, "\1\0MI", 4) != 0))
        return 0;
    int rows = -1, cols = -1, planes = -1;
    const auto values =
        vn::Mat::readMatFile(inputFile(data, size).c_str(), "map", &rows, &cols, &planes);
    if (values ? values->size != rows * cols * planes : rows != -1 || cols != -1 || planes != -1)
        std::abort();
    return 0;
}
