#pragma once

#include <vnImaging/export.h>

namespace vn {

/// A position: `x` is the column and `y` the row.
template <class X, class Y>
struct Point2D {
    X x;
    Y y;
};

struct ImageSize {
    int width;
    int height;
};

/// `width` columns and `height` rows, starting at column `x` and row `y`.
struct VN_IMAGING_API Rect {
    Rect(const int& left, const int& top, const int& columns, const int& rows);
    Rect(const Rect& other);

    /// Returns a copy of this rectangle, not a reference to it.
    Rect operator=(const Rect& other);

    int x;
    int y;
    int width;
    int height;
};

} // namespace vn
