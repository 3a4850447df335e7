// Finds the bright regions of a noisy picture.

#include <vnImaging/vnImaging.h>

#include <QApplication>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Picture = vn::Image<unsigned short>;
using Ops = vn::ImageProcessor<unsigned short>;
using MaskOps = vn::ImageProcessor<unsigned char>;

/// Twelve dim discs under sensor noise and stuck pixels.
static Picture makeNoisyPicture() {
    Picture picture(640, 480, 1, vn::DataOrder::RowMajor);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 3500);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int disc = y / 160 * 4 + x / 160;
            const double distance =
                std::hypot(x % 160 - 65 - disc * 7 % 30, y % 160 - 65 - disc * 11 % 30);
            const double value = (distance < 20 + disc * 13 % 38 ? 26000 : 16000) + noise(random);
            const bool stuck = random() % 40 == 0;
            picture.set(
                x, y, 0,
                static_cast<unsigned short>(stuck ? 65535 : std::clamp(value, 0.0, 65535.0)));
        }
    return picture;
}

/// Reads any file that vn can, as one plane of 16 bits.
static Picture readPicture(const std::string& path) {
    try {
        return Ops::rgbToGrey(vn::TiffImporter::readTiff16(path));
    } catch (const vn::FileNotFoundException&) {
        if (std::filesystem::exists(path))
            throw std::runtime_error("Not a readable TIFF file: " + path);
        throw;
    } catch (const vn::Exception& error) {
        if (error.what() != std::string("Input image is not an 16 bit grayscale image."))
            throw;
    }
    try {
        return vn::convertTo16Bit(vn::TiffImporter::readTiff8(path));
    } catch (const vn::Exception& error) {
        if (error.what() != std::string("Input image is not an 8 bit grayscale image."))
            throw;
    }
    throw std::runtime_error("Not 8-bit grey, 16-bit grey or 16-bit colour: " + path);
}

template <class T>
static void save(const std::filesystem::path& file, const vn::Image<T>& image) {
    std::string path = file.string();
    vn::TiffExporter::writeTiff(path, image);
    std::cout << "Wrote " << path << "\n";
}

/// Returns the picture with the regions outlined in red.
static vn::Image<unsigned char> findRegions(const Picture& input,
                                            const std::filesystem::path& folder) {
    const Picture denoised = Ops::gaussianBlur(Ops::medianFilter(input, 5), 7, 1.5f);

    // The window spans all but the darkest and the brightest hundredth.
    const vn::Buffer<unsigned short> sorted = Ops::getSortedPixels(denoised);
    const int low = sorted.data[sorted.size / 100];
    const int high = sorted.data[sorted.size - 1 - sorted.size / 100];
    const Picture windowed = Ops::windowLevel(denoised, high - low, (low + high) / 2);

    const auto grey = vn::convertTo8Bit(windowed);
    const auto mask = MaskOps::threshold(grey, -1); // at Otsu's level
    const auto contours = MaskOps::traceBoundary(mask, 255);

    auto outlined = MaskOps::greyToRGB(grey);
    for (const auto& contour : contours)
        for (const auto& point : contour)
            for (int c = 0; c < 3; ++c)
                outlined.set(point.x, point.y, c, c == 0 ? 255 : 0);

    std::cout << "Picture of " << input.width << " x " << input.height << ", window " << low
              << " to " << high << "\n"
              << "Found " << contours.size() << " boundaries; the regions cover "
              << std::lround(MaskOps::mean(mask) / 255 * 100) << "% of the picture\n";
    std::filesystem::create_directories(folder);
    save(folder / "original.tif", input);
    save(folder / "denoised.tif", windowed);
    save(folder / "mask.tif", mask);
    save(folder / "regions.tif", outlined);
    return outlined;
}

int main(int argc, char** argv) try {
    std::vector<std::string> paths(argv + 1, argv + argc);
    const auto options = std::remove(paths.begin(), paths.end(), "--show");
    const bool show = options != paths.end();
    paths.erase(options, paths.end());
    if (paths.empty() || paths.size() > 2 || paths.back().rfind("--", 0) == 0)
        throw std::runtime_error("Usage: regions output-folder [--show] [input.tif]");

    TIFFSetErrorHandler(nullptr); // the exceptions say enough
    TIFFSetWarningHandler(nullptr);
    const auto outlined =
        findRegions(paths.size() == 2 ? readPicture(paths[1]) : makeNoisyPicture(), paths[0]);
    if (show) {
        const QApplication application(argc, argv);
        vn::imshow(outlined);
    }
} catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
}
