#include <vnImaging/imagehistogram.h>

namespace vn {

ImageHistogram::ImageHistogram() = default;

ImageHistogram::ImageHistogram(const int& n) : bins(n) {}

ImageHistogram::ImageHistogram(const ImageHistogram&) = default;
ImageHistogram::ImageHistogram(ImageHistogram&&) noexcept = default;
ImageHistogram& ImageHistogram::operator=(const ImageHistogram&) = default;
ImageHistogram& ImageHistogram::operator=(ImageHistogram&&) noexcept = default;
ImageHistogram::~ImageHistogram() = default;

std::unique_ptr<ImageHistogram> ImageHistogram::create(const int& n) {
    return std::make_unique<ImageHistogram>(n);
}

int& ImageHistogram::operator[](const int& i) const {
    return bins.data[i];
}

int ImageHistogram::at(const int& i) const {
    return bins.data[i];
}

int* ImageHistogram::data() const {
    return bins.data.get();
}

int ImageHistogram::size() const {
    return bins.size;
}

} // namespace vn
