#include <vnImaging/imageprocessor.h>

#include "../planes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace vn {
namespace {

using Point = Point2D<int, int>;
using Contour = std::vector<Point>;

enum Cell : unsigned char { Background, Region, Other };

/// The eight neighbours, clockwise on the screen from the west.
constexpr Point neighbours[] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
constexpr int west = 0;

/// After a move in a direction, that of the neighbour which was last seen outside the region.
constexpr int resumeAfter[] = {6, 6, 0, 0, 2, 2, 4, 4};

/// Follows boundaries through the eight neighbours, in a plane with a border of background.
class Tracer {
public:
    Tracer(int width, int height)
        : _width(width), _height(height), _pitch(width + std::ptrdiff_t{2}),
          _traced(_pitch * (height + std::ptrdiff_t{2})) {
        _cells.reserve(_traced.size());
        cpu::preferHugePages(_cells.data(), _traced.size());
        _cells.resize(_traced.size(), Background);
    }

    Cell* row(int y) { return &_cells[indexOf({0, y})]; }

    std::vector<Contour> traceAll() {
        std::vector<Contour> contours;
        for (int y = 0; y < _height; ++y) {
            for (int x = find(Region, 0, y); x < _width; x = find(Region, x, y)) {
                bool inside = true;
                if (!_traced[indexOf({x, y})]) {
                    contours.push_back(trace({x, y}));
                    inside = contours.back().size() > 1;
                }
                // Only background ends a region, not a third value.
                x = inside ? find(Background, x, y) : x + 1;
            }
        }
        return contours;
    }

private:
    std::ptrdiff_t indexOf(Point point) const {
        return (point.y + std::ptrdiff_t{1}) * _pitch + point.x + 1;
    }

    /// Returns the first column from `x` on that holds `kind` in row `y`, or the width.
    int find(Cell kind, int x, int y) {
        const Cell* cells = row(y);
        const void* found = std::memchr(cells + x, kind, _width - x);
        return found ? static_cast<int>(static_cast<const Cell*>(found) - cells) : _width;
    }

    /// Walks until it enters `start` as it first did, from below, or for the third time.
    Contour trace(Point start) {
        Contour contour{start};
        _traced[indexOf(start)] = true;
        Point at = start;
        for (int direction = west, misses = 0, returns = 0; misses < 8;) {
            const Point next{at.x + neighbours[direction].x, at.y + neighbours[direction].y};
            if (_cells[indexOf(next)] != Region) {
                direction = (direction + 1) % 8;
                ++misses;
                continue;
            }
            direction = resumeAfter[direction];
            if (next.x == start.x && next.y == start.y && (direction == west || ++returns == 3))
                break;
            at = next;
            misses = 0;
            _traced[indexOf(at)] = true;
            contour.push_back(at);
        }
        return contour;
    }

    int _width;
    int _height;
    std::ptrdiff_t _pitch;
    std::vector<Cell> _cells;
    std::vector<bool> _traced;
};

} // namespace

template <class T>
std::vector<Contour> ImageProcessor<T>::traceBoundary(const Image<T>& image, const T& value) {
    using E = Element<T>;
    if (image.size == 0)
        return {};
    if (isKnown(image.order) && image.order != DataOrder::RowMajor) {
        Image<T> rows = blankImage<T>(image.width, image.height, 1, DataOrder::RowMajor);
        copyToPlane(rows, 0, image, 0);
        return traceBoundary(rows, value);
    }
    const E region = static_cast<E>(value);
    const E background = region > 0 ? E(0) : whiteValue<E>;
    Tracer tracer(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        mapElements(image.data.get() + y * image.width, tracer.row(y), image.width, [=](E element) {
            return element == region ? Region : element == background ? Background : Other;
        });
    return tracer.traceAll();
}

template <class T>
void ImageProcessor<T>::clampPoint(Point& point, int minX, int maxX, int minY, int maxY) {
    point.x = std::min(std::max(point.x, minX), maxX);
    point.y = std::min(std::max(point.y, minY), maxY);
}

#define INSTANTIATE(T)                                                                             \
    template std::vector<Contour> ImageProcessor<T>::traceBoundary(const Image<T>&, const T&);     \
    template void ImageProcessor<T>::clampPoint(Point&, int, int, int, int);
VN_FOR_EACH_IMAGE_TYPE(INSTANTIATE)

} // namespace vn
