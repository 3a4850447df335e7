#include "operations.h"

#include <vnGpu/gpualgorithms.h>
#include <vnImaging/conversions.h>
#include <vnImaging/imageprocessor.h>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <map>
#include <memory>

namespace {

using vn::DataOrder;
using vn::Image;
using vn::ResizeMethod;
using Ops = vn::ImageProcessor<ushort>;

/// Returns plane 0 as a matrix over the same memory.
template <class T>
cv::Mat matOf(const Image<T>& image) {
    return {image.height, image.width, cv::DataType<vn::Element<T>>::type, image.data.get()};
}

/// Returns `make(side)`, made once for each side and each place that asks.
template <class Make>
const auto& cached(int side, Make make) {
    static std::map<int, decltype(make(side))> made;
    const auto found = made.find(side);
    return found != made.end() ? found->second : made.emplace(side, make(side)).first->second;
}

template <class T = ushort, int channels = 1, int seed = 1>
const Image<T>& noise(int side) {
    return cached(side, [](int n) {
        Image<T> image(n, n, channels, DataOrder::RowMajor);
        const cv::Mat all(n * channels, n, matOf(image).type(), image.data.get());
        cv::RNG(seed).fill(all, cv::RNG::UNIFORM, 0, vn::clampLimit<T> + 1);
        return image;
    });
}

const std::vector<Image<ushort>>& planes(int side) {
    return cached(side, [](int n) { return Ops::split(noise<ushort, 3>(n)); });
}

/// A mask of separate ellipses, one in each cell of 64 x 64.
struct Blobs {
    explicit Blobs(int side) : mask(side, side, 1, DataOrder::RowMajor) {
        cv::RNG random(1);
        for (int y = 32; y < side; y += 64)
            for (int x = 32; x < side; x += 64) {
                centres.emplace_back(x, y);
                const cv::Size axes(random.uniform(8, 30), random.uniform(8, 30));
                cv::ellipse(matOf(mask), {x, y}, axes, random.uniform(0, 180), 0, 360, 255,
                            cv::FILLED);
            }
        contours = vn::ImageProcessor<uchar>::traceBoundary(mask, 255);
    }

    Image<uchar> mask;
    std::vector<cv::Point> centres;
    std::vector<std::vector<vn::Point2D<int, int>>> contours;
};

const Blobs& blobs(int side) {
    return cached(side, [](int n) { return Blobs(n); });
}

/// Wraps `work(side)`, whose result must not be optimised away.
template <class Work>
Call call(const std::string& name, Work work) {
    return {name, [work](int side) { benchmark::DoNotOptimize(work(side)); }};
}

/// Wraps `work(side, output)` with a fresh output for each call.
template <class Work>
Call opencv(const std::string& name, Work work, int threads = cv::getNumberOfCPUs()) {
    return call("cv::" + name, [=](int side) {
        if (cv::getNumThreads() != threads)
            cv::setNumThreads(threads);
        cv::Mat output;
        work(side, output);
        return output;
    });
}

Call copy(int bytesPerPixel) {
    return call("copy of " + std::to_string(bytesPerPixel) + " bytes a pixel", [=](int side) {
        const std::size_t bytes = std::size_t(bytesPerPixel) * side * side;
        std::unique_ptr<char[]> result(new char[bytes]);
        std::memcpy(result.get(), noise<double>(side).data.get(), bytes);
        return result;
    });
}

template <class T>
std::string sizeAndDepth(int size) {
    return std::to_string(size) + (sizeof(T) == 1 ? ", 8-bit" : sizeof(T) == 4 ? ", float" : "");
}

template <class T>
Comparison filtering(int size, double target) {
    // Uneven weights, so that nobody can take them for separable.
    const vn::LaplacianOfGaussian weights(size, size / 5.0f);
    return {call("applyFilter " + sizeAndDepth<T>(size),
                 [=](int n) { return vn::ImageProcessor<T>::applyFilter(noise<T>(n), weights); }),
            opencv("filter2D " + sizeAndDepth<T>(size),
                   [=](int n, cv::Mat& out) {
                       cv::filter2D(matOf(noise<T>(n)), out, -1,
                                    cv::Mat(size, size, CV_32F, weights.filter()));
                   }),
            target};
}

template <class T>
Comparison blurring(int size, float sigma, double target) {
    return {
        call("gaussianBlur " + sizeAndDepth<T>(size),
             [=](int n) { return vn::ImageProcessor<T>::gaussianBlur(noise<T>(n), size, sigma); }),
        opencv("GaussianBlur " + sizeAndDepth<T>(size),
               [=](int n, cv::Mat& out) {
                   cv::GaussianBlur(matOf(noise<T>(n)), out, {size, size}, sigma);
               }),
        target};
}

template <class T>
Call median(int size) {
    return call("medianFilter " + sizeAndDepth<T>(size),
                [=](int n) { return vn::ImageProcessor<T>::medianFilter(noise<T>(n), size); });
}

template <class T>
Call medianBlur(int size) {
    return opencv("medianBlur " + sizeAndDepth<T>(size),
                  [=](int n, cv::Mat& out) { cv::medianBlur(matOf(noise<T>(n)), out, size); });
}

void addFilters(std::vector<Comparison>& rows) {
    const Call median3D = call("medianFilter3D 3", [](int n) {
        std::unique_ptr<ushort[]> result(new ushort[n * n]);
        vn::GpuAlgorithms<ushort>::medianFilter3D(noise(n).data.get(), result.get(), n / 8, n / 8,
                                                  64, 3);
        return result;
    });
    const Comparison largeFilter = filtering<ushort>(15, noTarget);
    rows.insert(rows.end(), {filtering<ushort>(5, 0.5),
                             filtering<float>(5, 1.5),
                             largeFilter,
                             {filtering<float>(15, noTarget).ours, largeFilter.ours, 1.2},
                             blurring<ushort>(5, 1.2f, 1.5),
                             // OpenCV's is separable, which would change our bits.
                             blurring<ushort>(31, 5, noTarget),
                             blurring<uchar>(31, 5, noTarget),
                             {median<ushort>(3), medianBlur<ushort>(3), 1.25},
                             {median<ushort>(5), medianBlur<ushort>(5), 0.5},
                             {median<uchar>(7), medianBlur<uchar>(7), 0.5},
                             {median<ushort>(15), medianBlur<uchar>(15), 1.25},
                             {median3D, medianBlur<ushort>(5), 1}});
}

void addLightOperations(std::vector<Comparison>& rows) {
    const auto add = [&](const char* name, int bytesPerPixel, auto work) {
        rows.push_back({call(name, work), copy(bytesPerPixel), 5});
    };
    add("sum of two", 2, [](int n) { return Ops::sum(noise(n), noise<ushort, 1, 2>(n)); });
    add("subtract", 2, [](int n) { return Ops::subtract(noise(n), noise<ushort, 1, 2>(n)); });
    add("subtract a value", 2, [](int n) { return Ops::subtract(noise(n), 100); });
    add("divide", 2, [](int n) { return Ops::divide(noise(n), 7); });
    add("windowLevel", 2, [](int n) { return Ops::windowLevel(noise(n), 30000, 32000); });
    add("compressImage", 2, [](int n) { return Ops::compressImage(noise(n)); });
    add("hist256", 2, [](int n) { return Ops::hist256(noise(n)); });
    add("sum", 2, [](int n) { return Ops::sum(noise(n)); });
    add("minMax", 2, [](int n) {
        std::pair<ushort, ushort> extremes;
        Ops::minMax(noise(n), &extremes.first, &extremes.second);
        return extremes;
    });
    add("threshold", 2, [](int n) { return Ops::threshold(noise(n), 30000); });
    add("adjustBrightnessContrast", 2,
        [](int n) { return Ops::adjustBrightnessContrast(noise(n), 1.2, 30); });
    add("convertTo8Bit", 2, [](int n) { return vn::convertTo8Bit(noise(n)); });
    add("convertTo8Bit, long", 4, [](int n) { return vn::convertTo8Bit(noise<long>(n)); });
    add("convertTo16Bit, 8-bit", 2, [](int n) { return vn::convertTo16Bit(noise<uchar>(n)); });
    add("convertTo16Bit, long", 4, [](int n) { return vn::convertTo16Bit(noise<long>(n)); });
    add("convertTo16Bit, double", 8, [](int n) { return vn::convertTo16Bit(noise<double>(n)); });
    add("split", 6, [](int n) { return Ops::split(noise<ushort, 3>(n)); });
    add("merge", 6, [](int n) { return Ops::merge(planes(n)); });
    add("rgbToGrey", 6, [](int n) { return Ops::rgbToGrey(noise<ushort, 3>(n)); });
    add("greyToRGB", 6, [](int n) { return Ops::greyToRGB(noise(n)); });
    add("crop", 2, [](int n) { return Ops::crop(noise(n), {8, 8, n - 16, n - 16}); });
    add("padImage", 2, [](int n) { return Ops::padImage(noise(n), 8, 1); });
    add("removePadding", 2, [](int n) { return Ops::removePadding(noise(n), 8); });
}

void addSorting(std::vector<Comparison>& rows) {
    const Call sort{"thrust::sort", [](int n) { bareSort(noise(n).data.get(), n * n); }};
    const auto add = [&](const char* name, auto work) {
        rows.push_back({call(name, work), sort, 1.5});
    };
    add("hist", [](int n) { return Ops::hist(noise(n)); });
    add("equalizeHistogram", [](int n) { return Ops::equalizeHistogram(noise(n)); });
    add("getSortedPixels", [](int n) { return Ops::getSortedPixels(noise(n)); });
    add("imadjust 1%", [](int n) { return Ops::imadjust(noise(n), 1, 0, 0, 0, 65535); });
}

void addResizing(std::vector<Comparison>& rows, const std::string& methodName, ResizeMethod method,
                 int flag) {
    for (const double factor : {1.5, 0.6}) {
        const std::string name = "resize " + methodName + (factor > 1 ? " up" : " down");
        const auto ours = [=](int n) {
            return Ops::resize(noise(n), {int(n * factor), int(n * factor)}, method, false);
        };
        const auto theirs = [=](int n, cv::Mat& out) {
            cv::resize(matOf(noise(n)), out, {int(n * factor), int(n * factor)}, 0, 0, flag);
        };
        rows.push_back({call(name, ours), opencv(name, theirs, 1), 1.5});
    }
}

void addContours(std::vector<Comparison>& rows) {
    using Masks = vn::ImageProcessor<uchar>;
    const auto drawAndFill = [](int n, cv::Mat& out) {
        out = cv::Mat::zeros(n, n, CV_8U);
        for (const auto& contour : blobs(n).contours)
            for (const auto& point : contour)
                out.at<uchar>(point.y, point.x) = 255;
        // Cell by cell, as each call clears a mask as large as its picture.
        for (const cv::Point& centre : blobs(n).centres)
            cv::floodFill(out({centre.x - 32, centre.y - 32, 64, 64}), {32, 32}, 255);
    };
    const auto findContours = [](int n) {
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(matOf(blobs(n).mask), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        return contours;
    };
    rows.push_back({call("floodFill",
                         [](int n) { return Masks::floodFill(blobs(n).mask, blobs(n).contours); }),
                    opencv("floodFill", drawAndFill), 2});
    rows.push_back(
        {call("traceBoundary", [](int n) { return Masks::traceBoundary(blobs(n).mask, 255); }),
         call("cv::findContours", findContours), 2});
}

} // namespace

std::vector<Comparison> comparisons() {
    std::vector<Comparison> rows;
    addFilters(rows);
    addLightOperations(rows);
    addSorting(rows);
    addResizing(rows, "nearest", ResizeMethod::Nearest, cv::INTER_NEAREST);
    addResizing(rows, "bilinear", ResizeMethod::Bilinear, cv::INTER_LINEAR);
    addResizing(rows, "bicubic", ResizeMethod::Bicubic, cv::INTER_CUBIC);
    addContours(rows);
    return rows;
}
