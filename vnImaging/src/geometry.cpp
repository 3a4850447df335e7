#include <vnImaging/geometry.h>

namespace vn {

Rect::Rect(const int& left, const int& top, const int& columns, const int& rows)
    : x(left), y(top), width(columns), height(rows) {}

Rect::Rect(const Rect&) = default;

Rect Rect::operator=(const Rect& other) {
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    return *this;
}

} // namespace vn
