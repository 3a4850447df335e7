#include <vnImaging/imageprocessor.h>

#include "../planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vn {
namespace {

using Point = Point2D<int, int>;
using Contour = std::vector<Point>;

/// Returns the centroid of some points, rounded; or truncated, if that would be one of them.
Point seedOf(const Contour& contour) {
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (const Point& point : contour) {
        sumX += point.x;
        sumY += point.y;
    }
    const double x = static_cast<double>(sumX) / static_cast<double>(contour.size());
    const double y = static_cast<double>(sumY) / static_cast<double>(contour.size());
    const Point rounded{static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
    const bool taken = std::any_of(contour.begin(), contour.end(), [&](const Point& point) {
        return point.x == rounded.x && point.y == rounded.y;
    });
    return taken ? Point{static_cast<int>(x), static_cast<int>(y)} : rounded;
}

/// Whitens the zeros that steps along rows and columns join to `seed`, a run at a time.
template <class E>
void fillFrom(Point seed, E* mask, Layout layout, int width, int height) {
    if (layout.byColumns()) { // the same fill, along the storage
        layout = layout.transposed();
        std::swap(seed.x, seed.y);
        std::swap(width, height);
    }

    /// Columns `begin` to `end` of row `y`, which touch white that was filled in row `y - dy`.
    struct Span {
        int begin, end, y, dy;
    };
    std::vector<Span> pending;
    const auto queue = [&](int begin, int end, int y, int dy) {
        if (begin < end && y >= 0 && y < height)
            pending.push_back({begin, end, y, dy});
    };
    const auto fillRun = [&](int x, int y) {
        int begin = x;
        int end = x;
        for (; end < width && mask[layout(end, y)] == 0; ++end)
            mask[layout(end, y)] = whiteValue<E>;
        for (; begin > 0 && mask[layout(begin - 1, y)] == 0; --begin)
            mask[layout(begin - 1, y)] = whiteValue<E>;
        return std::pair(begin, end);
    };

    if (mask[layout(seed.x, seed.y)] != 0)
        return;
    const auto [seedBegin, seedEnd] = fillRun(seed.x, seed.y);
    for (const int dy : {-1, 1})
        queue(seedBegin, seedEnd, seed.y + dy, dy);

    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        for (int x = span.begin; x < span.end;) {
            if (mask[layout(x, span.y)] != 0) {
                ++x;
                continue;
            }
            const auto [begin, end] = fillRun(x, span.y);
            queue(begin, end, span.y + span.dy, span.dy);
            // Where the run overhangs the span, the row that it came from is still unseen.
            queue(begin, span.begin, span.y - span.dy, -span.dy);
            queue(span.end, end, span.y - span.dy, -span.dy);
            x = end;
        }
    }
}

template <class T>
void drawAndFill(Image<T>& mask, const Contour& contour) {
    if (contour.empty())
        return;
    const Layout layout = layoutOf(mask, 0);
    const auto inside = [&](const Point& point) {
        return point.x >= 0 && point.x < mask.width && point.y >= 0 && point.y < mask.height;
    };
    for (const Point& point : contour)
        if (inside(point))
            mask.data[layout(point.x, point.y)] = whiteValue<Element<T>>;
    if (const Point seed = seedOf(contour); inside(seed))
        fillFrom(seed, mask.data.get(), layout, mask.width, mask.height);
}

template <class T>
Image<T> emptyMask(const Image<T>& image) {
    if (image.channels != 1)
        throw Exception("Input image must be greyscale to be flood filled.");
    return zerosLike(image);
}

} // namespace

template <class T>
Image<T> ImageProcessor<T>::floodFill(const Image<T>& image, Contour contour) {
    Image<T> mask = emptyMask(image);
    drawAndFill(mask, contour);
    return mask;
}

template <class T>
Image<T> ImageProcessor<T>::floodFill(const Image<T>& image, std::vector<Contour> contours) {
    Image<T> mask = emptyMask(image);
    for (const Contour& contour : contours)
        drawAndFill(mask, contour);
    return mask;
}

#define INSTANTIATE(T)                                                                             \
    template Image<T> ImageProcessor<T>::floodFill(const Image<T>&, Contour);                      \
    template Image<T> ImageProcessor<T>::floodFill(const Image<T>&, std::vector<Contour>);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
