#include <vnGpu/platform/kernel.h>
#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"
#include "callsites.h"

#include <optional>
#include <type_traits>

using namespace vn::device;

namespace {

/// The type in which sums of `T` are formed: one where integers wrap.
template <class T>
using Wrapping = std::conditional_t<std::is_integral_v<T>, unsigned, T>;

template <class T>
VN_DEVICE_FN T difference(T a, T b) {
    return static_cast<T>(Wrapping<T>(a) - Wrapping<T>(b));
}

template <class T>
VN_DEVICE_FN T quotient(T a, T b) {
    // Exact for 16 bits, and unlike an integer division it has a vector instruction.
    if constexpr (sizeof(T) <= 2)
        return static_cast<T>(static_cast<float>(a) / static_cast<float>(b));
    else if constexpr (std::is_integral_v<T>)
        return b == -1 ? difference<T>(0, a) : a / b;
    else
        return a / b;
}

} // namespace

template <class T>
VN_KERNEL(1024)
cudaAdd(const T* first, const T* second, T* output, int rows, int cols) {
    forEachIndex(rows * cols, [&](int i) {
        output[i] = static_cast<T>(Wrapping<T>(first[i]) + Wrapping<T>(second[i]));
    });
}

template <class T>
VN_KERNEL(1024)
cudaSubtract(const T* first, const T* second, T* output, int rows, int cols) {
    forEachIndex(rows * cols, [&](int i) { output[i] = difference(second[i], first[i]); });
}

template <class T>
VN_KERNEL(1024)
cudaSubtractScalar(const T* input, T scalar, T* output, int rows, int cols) {
    forEachIndex(rows * cols, [&](int i) { output[i] = difference(input[i], scalar); });
}

template <class T>
VN_KERNEL(1024)
cudaDivideScalar(const T* input, T scalar, T* output, int rows, int cols) {
    forEachIndex(rows * cols, [&](int i) { output[i] = quotient(input[i], scalar); });
}

namespace vn {
namespace {

/// Runs `kernel` over plane 0 of `image` and an operand, which is a scalar or a second image.
/// Waits for the device after the upload and the download too, if given lines to report.
template <auto kernel, class T, class Operand>
Image<T> combine(const Image<T>& image, const Operand& operand, const OperationSites& sites,
                 std::optional<WaitSites> uploaded = {}, std::optional<WaitSites> downloaded = {}) {
    constexpr bool twoImages = std::is_same_v<Operand, Image<T>>;
    checkPlane(image, twoImages ? "first" : "image");
    if constexpr (twoImages)
        if (operand.size < image.size)
            throw invalid("Second image must have the first's " + toString(image.size) +
                              " elements",
                          "second.size", operand.size);
    Image<T> result = blankPlane0(image);
    const int n = planeSize(image);
    if (n == 0)
        return result;

    const LaunchFrame frame(sites);
    const auto in = upload(image.data.get(), n);
    const auto runWith = [&](auto deviceOperand) {
        const auto out = deviceArray<Element<T>>(n);
        if (uploaded)
            frame.wait(*uploaded);
        frame.run<kernel>(frame.squareShape(image.height, image.width), in->getData(),
                          deviceOperand, out->getData(), image.height, image.width);
        out->copyFrom(result.data.get());
        if (downloaded)
            frame.wait(*downloaded);
    };
    if constexpr (twoImages)
        runWith(upload(operand.data.get(), n)->getData());
    else
        runWith(static_cast<Element<T>>(operand));
    return result;
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::sum(const Image<T>& first, const Image<T>& second) {
    return combine<cudaAdd<Element<T>>>(first, second, sites::sum);
}

template <class T>
Image<T> ImageProcessor<T>::subtract(const Image<T>& first, const Image<T>& second) {
    return combine<cudaSubtract<Element<T>>>(first, second, sites::subtract);
}

template <class T>
Image<T> ImageProcessor<T>::subtract(const Image<T>& image, T value) {
    return combine<cudaSubtractScalar<Element<T>>>(image, value, sites::subtractScalar,
                                                   sites::subtractScalarUploaded,
                                                   sites::subtractScalarDownloaded);
}

template <class T>
Image<T> ImageProcessor<T>::divide(const Image<T>& image, T value) {
    if (std::is_integral_v<T> && static_cast<Element<T>>(value) == 0)
        throw invalid("Integer divisor must not be zero", "value", 0);
    return combine<cudaDivideScalar<Element<T>>>(image, value, sites::divide);
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::sum(const Image<T>&, const Image<T>&);                    \
    template Image<T> ImageProcessor<T>::subtract(const Image<T>&, const Image<T>&);               \
    template Image<T> ImageProcessor<T>::subtract(const Image<T>&, T);                             \
    template Image<T> ImageProcessor<T>::divide(const Image<T>&, T);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
