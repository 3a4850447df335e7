#include <vnGpu/platform/cpu.h>
#include <vnGpu/platform/numeric.h>
#include <vnImaging/imageprocessor.h>

#include "../arguments.h"
#include "../planes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

// Callers compare results exactly, so each operation keeps its order and its precision.

namespace vn {
namespace {

/// Returns where position `i` of `target` positions lies among `source` positions.
float sourcePosition(int i, int source, int target) {
    return static_cast<float>(i) * (static_cast<float>(source) / static_cast<float>(target)) - 0.5f;
}

/// One plane to sample. An image without elements is the out-of-range value everywhere.
template <class T>
struct SourcePlane {
    SourcePlane(const Image<T>& image, int c) {
        if (image.size > 0) {
            size = planeSize(image);
            data = image.data.get() + c * size;
            layout = layoutOf(image, 0);
        }
    }

    static constexpr Element<T> outOfRange = Element<T>(-1);
    const Element<T>* data = &outOfRange;
    int size = 1;
    Layout layout{};
};

/// Stores `value(x)` along a row whose elements lie `step` apart.
template <class E, class Value>
void writeRow(E* row, std::int64_t step, int width, Value value) {
    cpu::vectorised([=] {
        if (step == 1) {
            for (int x = 0; x < width; ++x)
                row[x] = value(x);
        } else {
            for (int x = 0; x < width; ++x)
                row[x * step] = value(x);
        }
    });
}

template <class T>
void resizeNearest(const Image<T>& image, Image<T>& result) {
    using E = Element<T>;
    const auto nearest = [](int i, int source, int target) {
        return static_cast<std::int64_t>(sourcePosition(i, source, target));
    };
    std::vector<std::int64_t> offsets(result.width);
    for (int c = 0; c < image.channels; ++c) {
        const SourcePlane<T> from(image, c);
        for (int x = 0; x < result.width; ++x)
            offsets[x] = nearest(x, image.width, result.width) * from.layout.xStep;

        const Layout to = layoutOf(result, c);
        std::int64_t previous = -1;
        for (int y = 0; y < result.height; ++y) {
            E* row = result.data.get() + to(0, y);
            const std::int64_t sourceY = nearest(y, image.height, result.height);
            if (std::exchange(previous, sourceY) == sourceY && to.xStep == 1) {
                std::copy_n(row - to.yStep, result.width, row);
                continue;
            }
            // Beyond 2^23 columns or rows, rounding can carry a position out of the plane.
            writeRow(row, to.xStep, result.width,
                     [from, start = from.layout(0, sourceY), offset = offsets.data()](int x) {
                         const std::uint64_t i = start + offset[x];
                         return i < std::uint64_t(from.size) ? from.data[i] : E(-1);
                     });
        }
    }
}

// A sampler blends `taps` neighbours along one axis. For a source position it gives the index of
// the first of them, and the `Weights` that `blend` takes.

struct Bilinear {
    static constexpr int taps = 2;

    template <class E>
    using Sample = std::conditional_t<std::is_same_v<E, double>, double, float>;

    struct Weights {
        float first;
        float second;
    };

    // Truncating, so that positions before the first sample are extrapolated.
    static std::int64_t firstTap(float position) { return static_cast<std::int64_t>(position); }

    static Weights weights(float position) {
        const std::int64_t first = firstTap(position);
        return {static_cast<float>(first + 1) - position, position - static_cast<float>(first)};
    }

    template <class Tap>
    static float blend(Tap tap, Weights w) {
        return static_cast<float>(w.second * tap(1) + w.first * tap(0));
    }
};

struct Bicubic {
    static constexpr int taps = 4;

    template <class E>
    using Sample = float;

    using Weights = float;

    static std::int64_t firstTap(float position) {
        return static_cast<std::int64_t>(std::floor(position)) - 1;
    }

    static Weights weights(float position) { return position - std::floor(position); }

    template <class Tap>
    static float blend(Tap tap, Weights t) {
        const float p0 = tap(0), p1 = tap(1), p2 = tap(2), p3 = tap(3);
        const float a = 1.5f * p1 + -0.5f * p0 - 1.5f * p2 + 0.5f * p3;
        const float b = p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3;
        const float c = 0.5f * p2 + -0.5f * p0;
        return a * t * t * t + b * t * t + c * t + p1;
    }
};

/// Truncates into 0 to `clampLimit`. What does not fit an `int` gives 0, as NaN does.
template <class T>
Element<T> toIntensity(float value) {
    return static_cast<Element<T>>(
        device::truncateInto<float>(value < 0x1p31f ? value : 0, clampLimit<T>));
}

/// Resamples source rows to the target's width, and keeps the last few for the next target row.
template <class Sampler, class T>
class RowResampler {
public:
    RowResampler(const Image<T>& image, int width)
        : _sourceWidth(image.size > 0 ? image.width : 1),
          _samples(_sourceWidth + std::size_t{2 * taps}), _firstTaps(width), _weights(width) {
        for (int x = 0; x < width; ++x) {
            const float position = sourcePosition(x, image.width, width);
            _firstTaps[x] =
                static_cast<int>(std::min<std::int64_t>(Sampler::firstTap(position), _sourceWidth));
            _weights[x] = Sampler::weights(position);
        }
    }

    /// Returns row `y` of a plane, resampled. Any `taps` adjacent rows are valid together.
    const float* row(const SourcePlane<T>& from, int y) {
        Row& slot = _rows[y % taps];
        const Element<T>* source = from.data + from.layout(0, y);
        if (slot.source != source) {
            slot.source = source;
            slot.values.resize(_weights.size());
            cpu::vectorised([&] { resample(source, from.layout.xStep, slot.values.data()); });
        }
        return slot.values.data();
    }

private:
    static constexpr int taps = Sampler::taps;
    using Sample = typename Sampler::template Sample<Element<T>>;

    struct Row {
        const Element<T>* source = nullptr;
        std::vector<float> values;
    };

    void resample(const Element<T>* source, std::int64_t step, float* VN_RESTRICT values) {
        // With its ends repeated, the row needs no clamping tap by tap.
        Sample* samples = _samples.data() + taps;
        for (int x = 0; x < _sourceWidth; ++x)
            samples[x] = static_cast<Sample>(step == 1 ? source[x] : source[x * step]);
        std::fill_n(samples - taps, taps, samples[0]);
        std::fill_n(samples + _sourceWidth, taps, samples[_sourceWidth - 1]);

        const int width = static_cast<int>(_weights.size());
        for (int x = 0; x < width; ++x)
            values[x] =
                Sampler::blend([&](int k) { return (samples + k)[_firstTaps[x]]; }, _weights[x]);
    }

    int _sourceWidth;
    std::vector<Sample> _samples;
    std::vector<int> _firstTaps;
    std::vector<typename Sampler::Weights> _weights;
    std::array<Row, taps> _rows;
};

/// Blends across the columns first, then across the rows.
template <class Sampler, class T>
void interpolate(const Image<T>& image, Image<T>& result) {
    RowResampler<Sampler, T> resampler(image, result.width);
    const int lastRow = std::max(image.height - 1, 0);
    for (int c = 0; c < image.channels; ++c) {
        const SourcePlane<T> from(image, c);
        const Layout to = layoutOf(result, c);
        for (int y = 0; y < result.height; ++y) {
            const float position = sourcePosition(y, image.height, result.height);
            std::array<const float*, Sampler::taps> rows;
            for (int k = 0; k < Sampler::taps; ++k) {
                const std::int64_t sourceY = Sampler::firstTap(position) + k;
                rows[k] = resampler.row(from, int(std::clamp<std::int64_t>(sourceY, 0, lastRow)));
            }
            writeRow(result.data.get() + to(0, y), to.xStep, result.width,
                     [rows, weights = Sampler::weights(position)](int x) {
                         return toIntensity<T>(
                             Sampler::blend([&](int k) { return rows[k][x]; }, weights));
                     });
        }
    }
}

template <class T>
void resizeBilinear(const Image<T>& image, Image<T>& result) {
    interpolate<Bilinear>(image, result);
}

template <class T>
void resizeBicubic(const Image<T>& image, Image<T>& result) {
    interpolate<Bicubic>(image, result);
}

template <class T>
int heightKeepingAspect(const Image<T>& image, int width) {
    if (image.width == 0)
        throw invalid("Image must have a width to keep its aspect ratio", "image.width", 0);
    const float aspect = static_cast<float>(image.height) / static_cast<float>(image.width);
    const float height = std::ceil(aspect * static_cast<float>(width));
    if (height >= 0x1p31f)
        throw std::bad_alloc();
    return device::saturateTo<int>(height);
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::resize(const Image<T>& image, const ImageSize& size,
                                   ResizeMethod method, bool keepAspectRatio) {
    if (method < ResizeMethod::Auto || method > ResizeMethod::Bicubic || image.channels == 0)
        return {};
    const int height = keepAspectRatio ? heightKeepingAspect(image, size.width) : size.height;
    checkTargetSize("size", size.width, height, image.channels);
    Image<T> result = blankImage<T>(size.width, height, image.channels, image.order);
    if (result.size == 0)
        return result;

    if (method == ResizeMethod::Auto)
        method = planeSize(result) >= image.size ? ResizeMethod::Bicubic : ResizeMethod::Nearest;
    if (method == ResizeMethod::Nearest)
        resizeNearest(image, result);
    else if (method == ResizeMethod::Bilinear)
        resizeBilinear(image, result);
    else
        resizeBicubic(image, result);
    return result;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::resize(const Image<T>&, const ImageSize&, ResizeMethod,   \
                                                bool);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
