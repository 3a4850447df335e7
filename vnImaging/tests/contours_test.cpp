#include "images.h"

#include <climits>
#include <queue>

namespace vn {

using Point = Point2D<int, int>;

static bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

static std::ostream& operator<<(std::ostream& stream, Point point) {
    return stream << "(" << point.x << ", " << point.y << ")";
}

static void (*clampPoint)(Point&, int, int, int, int);
template struct Expose<&Ops<int>::clampPoint, &clampPoint>;

namespace {

using Contour = std::vector<Point>;
using Contours = std::vector<Contour>;

/// '#' is 255, '.' is 0 and anything else 128.
Image<Byte> picture(const std::vector<std::string>& rows, DataOrder order = DataOrder::RowMajor) {
    return drawn<Byte>({int(rows[0].size()), int(rows.size()), 1, order}, [&](int x, int y, int) {
        return rows[y][x] == '#' ? 255 : rows[y][x] == '.' ? 0 : 128;
    });
}

/// Scans and walks pixel by pixel, on padded copies.
template <class T>
Contours naiveTrace(const Image<T>& image, T value) {
    const T background = value > 0 ? 0 : whiteValue<T>;
    const Image<T> padded = Ops<T>::padImage(image, 1, background);
    const int w = padded.width;
    const int offsets[] = {0, -1, -w - 1, -w, -w + 1, 1, w + 1, w, w - 1};
    const int resume[] = {0, 7, 7, 1, 1, 3, 3, 5, 5};
    std::vector<bool> marked(w * padded.height);
    Contours contours;
    bool inside = false;
    for (int p = 0; p < w * padded.height; ++p) {
        if (marked[p] || padded.data[p] == background) {
            inside = marked[p];
        } else if (padded.data[p] == value && !inside) {
            Contour& contour = contours.emplace_back(Contour{{p % w - 1, p / w - 1}});
            marked[p] = true;
            for (int at = p, d = 1, returns = 0, misses = 0; misses < 10 && !inside;) {
                const int q = at + offsets[d];
                if (padded.data[q] != value) {
                    d = d % 8 + 1;
                    ++misses;
                } else if (q == p && (++returns >= 3 || resume[d] == 1)) {
                    inside = true;
                } else {
                    d = resume[d];
                    at = q;
                    misses = 0;
                    marked[q] = true;
                    contour.push_back({q % w - 1, q / w - 1});
                }
            }
        }
    }
    return contours;
}

/// Fills breadth first, pixel by pixel.
template <class T>
Image<T> naiveFill(Shape s, const Contours& contours) {
    Image<T> mask = imageOf<T>(s);
    const auto inside = [&](Point p) {
        return p.x >= 0 && p.x < s.width && p.y >= 0 && p.y < s.height;
    };
    for (const Contour& contour : contours) {
        double x = 0, y = 0;
        for (const Point p : contour) {
            x += p.x;
            y += p.y;
            if (inside(p))
                mask.set(p.x, p.y, 0, whiteValue<T>);
        }
        x /= double(contour.size());
        y /= double(contour.size());
        const Point seed{int(std::lround(x)), int(std::lround(y))};
        std::queue<Point> queue;
        queue.push(std::count(contour.begin(), contour.end(), seed) ? Point{int(x), int(y)} : seed);
        for (; !queue.empty(); queue.pop())
            if (const Point p = queue.front(); inside(p) && mask.at(p.x, p.y, 0) == 0) {
                mask.set(p.x, p.y, 0, whiteValue<T>);
                for (const Point q :
                     {Point{p.x, p.y + 1}, {p.x, p.y - 1}, {p.x - 1, p.y}, {p.x + 1, p.y}})
                    queue.push(q);
            }
    }
    return mask;
}

Contour square(int first, int last) {
    Contour outline;
    for (int i = first; i < last; ++i)
        outline.insert(outline.end(), {{i, first}, {last, i}, {i + 1, last}, {first, i + 1}});
    return outline;
}

TEST(Tracing, GivesKnownContours) {
    const Contour line{{0, 0}, {1, 0}, {2, 0}, {1, 0}};
    Contour thrice;
    for (int i = 0; i < 3; ++i)
        thrice.insert(thrice.end(), line.begin(), line.end());
    const std::pair<std::vector<std::string>, Contours> cases[] = {
        {{"#..#", "....", "#..."}, {{{0, 0}}, {{3, 0}}, {{0, 2}}}},
        {{"...", ".##", ".##"}, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
        {{"###", "###", "###"}, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}},
        {{"###", "#.#", "###"}, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}},
        {{"#", "#", "#"}, {{{0, 0}, {0, 1}, {0, 2}, {0, 1}}}},
        {{"###"}, {thrice}},
        {{".#.", "###", ".#."}, {{{1, 0}, {2, 1}, {1, 2}, {0, 1}}}},
        {{"##-##", "##-##"}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}};
    for (const auto& [rows, expected] : cases)
        for (const DataOrder order : knownOrders)
            EXPECT_EQ(Ops<Byte>::traceBoundary(picture(rows, order), 255), expected) << int(order);

    const Image<Byte> holed =
        drawn<Byte>({7, 7}, [](int x, int y, int) { return x == 3 && y == 3 ? 0 : 255; });
    EXPECT_THAT(Ops<Byte>::traceBoundary(holed, 255),
                testing::ElementsAre(testing::SizeIs(24), Contour{{4, 3}, {3, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(Ops<Byte>::traceBoundary(holed, 0), (Contours{{{3, 3}}}));
    EXPECT_TRUE(Ops<Byte>::traceBoundary(imageOf<Byte>({3, 3, 0}), 0).empty());
    EXPECT_TRUE(Ops<float>::traceBoundary(rowOf<float>({notANumber}), notANumber).empty());
}

TEST(Points, AreClampedWithTheHighestBoundLast) {
    Point point{-5, 20};
    clampPoint(point, 0, 9, 0, 8);
    EXPECT_EQ(point, (Point{0, 8}));
    clampPoint(point, 7, 3, 9, 2);
    EXPECT_EQ(point, (Point{3, 2}));
}

TEST(Filling, GivesKnownMasks) {
    const auto expectMask = [](const Contours& contours, const std::vector<std::string>& rows) {
        const Image<Byte> expected = picture(rows);
        const Image<Byte> shape = tameImage<Byte>(shapeOf(expected));
        EXPECT_IMAGE(Ops<Byte>::floodFill(shape, contours), expected);
        if (contours.size() == 1) {
            EXPECT_IMAGE(Ops<Byte>::floodFill(shape, contours[0]), expected);
        }
    };
    expectMask({square(1, 3)}, {".....", ".###.", ".###.", ".###.", "....."});
    // A half rounds away from zero; a seed on the contour is truncated instead, just once.
    expectMask({{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {4, 0}}},
               {"..####", "..####", "..####", "..####"});
    expectMask({{{2, 2}, {3, 2}, {2, 3}, {0, 0}}}, std::vector<std::string>(5, "#####"));
    expectMask({{{1, 1}, {2, 1}, {1, 2}}}, {"....", ".##.", ".#.."});
    // Earlier contours stop later fills.
    expectMask({square(0, 6), square(2, 4)}, std::vector<std::string>(7, "#######"));
    expectMask({square(2, 4), square(0, 6)},
               {"#######", "#.....#", "#.###.#", "#.###.#", "#.###.#", "#.....#", "#######"});
    expectMask({}, {".."});
    expectMask({Contour()}, {".."});
    // Sums that would wrap to a seed inside, and sums that pass 32 bits on their way to one.
    expectMask({{{INT_MAX, 0}, {INT_MAX, 0}, {2, 0}}}, {".."});
    expectMask({{{INT_MAX, 0}, {INT_MAX, 0}, {-INT_MAX, 0}, {-INT_MAX, 0}}}, {"##"});

    const char* notGrey = "Input image must be greyscale to be flood filled.";
    EXPECT_THROW_TEXT(Ops<Byte>::floodFill(imageOf<Byte>({1, 1, 3}), Contour()), Exception,
                      notGrey);
    EXPECT_THROW_TEXT(Ops<Byte>::floodFill({}, Contours()), Exception, notGrey);
}

template <class T>
struct RandomContours : testing::Test {};
TYPED_TEST_SUITE(RandomContours, ImageTypes, );

TYPED_TEST(RandomContours, AreTracedAsTheReference) {
    using T = TypeParam;
    const Element<T> white = whiteValue<T>;
    const Elements<T> palettes[] = {
        {0, white}, {0, 0, white}, {0, white, white, white}, {0, 7, white, white}};
    for (const Shape s : {Shape{1, 30}, {30, 1}, {67, 41, 2, unknownOrder}})
        for (const Elements<T>& palette : palettes) {
            const Image<T> image = imageOf<T>(s, drawFrom(palette, s.count()));
            for (const T value : {whiteValue<T>, T(0), T(7)})
                EXPECT_EQ(Ops<T>::traceBoundary(image, value), naiveTrace(image, value)) << s;
        }
}

TYPED_TEST(RandomContours, AreFilledAsTheReference) {
    std::mt19937 random(5);
    for (const Shape s : inEveryOrder({{23, 17}, {1, 9}, {9, 1}, {0, 2}}))
        for (int round = 0; round < 30; ++round) {
            Contours contours(1 + round % 3);
            for (Contour& contour : contours)
                for (unsigned count = 1 + random() % (s.count() / 2 + 1); count > 0; --count)
                    contour.push_back(
                        {int(random() % (s.width + 2)) - 1, int(random() % (s.height + 2)) - 1});
            EXPECT_IMAGE(Ops<TypeParam>::floodFill(imageOf<TypeParam>(s), contours),
                         naiveFill<TypeParam>(s, contours));
        }
}

// Recursion would overflow the stack on these, and quadratic work would not end.
TEST(LargeMasks, AreTracedAndFilled) {
    constexpr int side = 1501;
    Image<Byte> spiral = imageOf<Byte>({side, side});
    Point pen{0, 0}, step{1, 0};
    for (int length = side - 1; length > 0; --length, step = {-step.y, step.x})
        for (int i = 0; i < length; ++i, pen = {pen.x + step.x, pen.y + step.y})
            spiral.set(pen.x, pen.y, 0, 255);
    const Image<Byte> noise = imageOf<Byte>({side, side}, drawFrom<Byte>({0, 0, 255}, side * side));
    for (const Image<Byte>* mask : {&std::as_const(spiral), &noise}) {
        const Contours contours = Ops<Byte>::traceBoundary(*mask, 255);
        EXPECT_TRUE(contours == naiveTrace<Byte>(*mask, 255));

        Contour walls;
        for (const Contour& contour : contours)
            walls.insert(walls.end(), contour.begin(), contour.end());
        // One far point puts the centroid on a gap.
        Point gap{side / 2, side / 2};
        while (mask->at(gap.x, gap.y, 0) != 0 || mask->at(gap.x + 1, gap.y, 0) != 0)
            ++gap.y;
        walls.push_back(gap);
        long long dx = 0, dy = 0;
        for (const Point p : walls) {
            dx += gap.x - p.x;
            dy += gap.y - p.y;
        }
        walls.back() = {int(gap.x + dx), int(gap.y + dy)};

        const Image<Byte> filled = Ops<Byte>::floodFill(*mask, walls);
        EXPECT_IMAGE(filled, naiveFill<Byte>(shapeOf(*mask), {walls}));
        EXPECT_GT(std::count(&filled.data[0], &filled.data[0] + filled.size, 255),
                  side * side * 0.8);
    }
}

} // namespace
} // namespace vn
