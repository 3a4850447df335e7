#include <vnImaging/imageprocessor.h>

#include "../planes.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace vn {
namespace {

/// An integer of up to 96 bits that compares as a number: all but its low 32 bits, and those.
using WideProduct = std::pair<std::uint64_t, std::uint32_t>;

WideProduct multiply(std::uint64_t a, std::uint32_t b) {
    const std::uint64_t low = (a & 0xFFFFFFFF) * b;
    return {(a >> 32) * b + (low >> 32), static_cast<std::uint32_t>(low)};
}

/// Returns the lowest level with the greatest variance between the bins up to it and those above.
int otsuLevel(const ImageHistogram& histogram) {
    std::int64_t count = 0;
    std::int64_t total = 0;
    for (int value = 0; value < histogram.size(); ++value) {
        count += histogram[value];
        total += std::int64_t{histogram[value]} * value;
    }

    int level = 0;
    WideProduct best;
    std::int64_t darkCount = 0;
    std::int64_t darkTotal = 0;
    for (int value = 0; value < histogram.size(); ++value) {
        darkCount += histogram[value];
        darkTotal += std::int64_t{histogram[value]} * value;
        const std::int64_t brightCount = count - darkCount;
        if (darkCount == 0 || brightCount == 0)
            continue;
        // Both means are truncated: exact ones would choose other levels.
        const int gap = static_cast<int>((total - darkTotal) / brightCount - darkTotal / darkCount);
        const WideProduct variance = multiply(darkCount * brightCount, gap * gap);
        if (variance > best) {
            best = variance;
            level = value;
        }
    }
    return level;
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::threshold(const Image<T>& image, const int& level) {
    using E = Element<T>;
    // Otsu's level belongs to the dark class, and never is the highest value.
    const E firstWhite = level == -1 ? static_cast<E>(thresholdOtsu(image) + 1)
                                     : static_cast<E>(std::clamp(level, 0, clampLimit<T>));
    return mapImage<T>(image, [=](E value) { return value >= firstWhite ? whiteValue<E> : E(0); });
}

template <class T>
T ImageProcessor<T>::thresholdOtsu(const Image<T>& image) {
    if (image.channels > 1)
        throw Exception("Input image for thresholding must be grayscale.");
    if (!std::is_same_v<T, unsigned char>)
        throw Exception("Input image for Otsu threshold must be eight bit.");
    return static_cast<T>(otsuLevel(hist256(image)));
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::threshold(const Image<T>&, const int&);                   \
    template T ImageProcessor<T>::thresholdOtsu(const Image<T>&);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
