#include <vnImaging/conversions.h>

#include "planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vn {

Image<unsigned short> convertTo16Bit(const Image<unsigned char>& image) {
    return mapImage<unsigned short>(image, [](int value) { return value * 257; });
}

Image<unsigned short> convertTo16Bit(const Image<long>& image) {
    return mapImage<unsigned short>(image, [](int value) { return value & 0xFFFF; });
}

Image<unsigned short> convertTo16Bit(const Image<double>& image) {
    return mapImage<unsigned short>(image, [](double value) {
        const double product = value * 65535;
        return static_cast<std::int64_t>(std::abs(product) < 0x1p63 ? product : 0) & 0xFFFF;
    });
}

Image<unsigned char> convertTo8Bit(const Image<unsigned short>& image) {
    return mapImage<unsigned char>(image, [](int value) { return std::max(value - 128, 0) >> 8; });
}

Image<unsigned char> convertTo8Bit(const Image<long>& image) {
    return mapImage<unsigned char>(image,
                                   [](int value) { return std::clamp(value / 256, 0, 255); });
}

} // namespace vn
