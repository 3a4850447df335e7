#include <vnImaging/imagefilter.h>

#include "arguments.h"

#include <algorithm>
#include <cmath>

namespace vn {
namespace {

int weightCount(int size) {
    checkFilterSize(size);
    return detail::imageSize(size, size, 1);
}

/// Stores `weightAt(x, y)` for each offset from the centre, scaled so that the weights sum to 1.
template <class WeightAt>
void fillNormalised(ImageFilter2D& filter, WeightAt weightAt) {
    const int half = filter.size() / 2;
    float* weight = filter.filter();
    float sum = 0;
    // Row by row, left to right: the order fixes the rounding of the sum.
    for (int y = -half; y <= half; ++y)
        for (int x = -half; x <= half; ++x)
            sum += * weight++ = weightAt(x, y);
    const float scale = 1 / sum;
    std::for_each(filter.filter(), weight, [&](float& w) { w *= scale; });
}

} // namespace

ImageFilter2D::ImageFilter2D(const int& size) : kernelWidth(size), kernel(weightCount(size)) {}

ImageFilter2D::ImageFilter2D(const ImageFilter2D&) = default;

ImageFilter2D& ImageFilter2D::operator=(const ImageFilter2D& other) {
    kernel = other.kernel; // first, as it may throw
    kernelWidth = other.kernelWidth;
    return *this;
}

ImageFilter2D::~ImageFilter2D() = default;

float* ImageFilter2D::filter() const {
    return kernel.data.get();
}

int ImageFilter2D::length() const {
    return kernelWidth * kernelWidth;
}

int ImageFilter2D::size() const {
    return kernelWidth;
}

float& ImageFilter2D::operator[](const int& i) {
    return kernel.data[i];
}

GaussianFilter::GaussianFilter(const int& size, const float& deviation)
    : ImageFilter2D(size), sigma(deviation) {
    GaussianFilter::calculateFilter();
}

void GaussianFilter::calculateFilter() {
    fillNormalised(*this, [&](int x, int y) {
        return std::exp(-(static_cast<float>(x * x + y * y) / (sigma * 2 * sigma)));
    });
}

LaplacianOfGaussian::LaplacianOfGaussian(const int& size, const float& deviation)
    : ImageFilter2D(size), sigma(deviation), sigma2(sigma * sigma), sigma4(sigma2 * sigma * sigma) {
    LaplacianOfGaussian::calculateFilter();
}

void LaplacianOfGaussian::calculateFilter() {
    constexpr double pi = 3.14159265359; // no more digits: they would change the weights
    const double factor = -1 / (sigma4 * pi);
    fillNormalised(*this, [&](int x, int y) {
        const float t = (static_cast<float>(x * x) + static_cast<float>(y * y)) / (sigma2 * 2);
        return static_cast<float>(std::exp(-t) * (factor * (1 - t)));
    });
}

MeanFilter::MeanFilter(const int& size) : ImageFilter2D(size) {
    MeanFilter::calculateFilter();
}

void MeanFilter::calculateFilter() {
    std::fill_n(filter(), length(), 1 / static_cast<float>(length()));
}

} // namespace vn
